#pragma once

#include "core/locale/AppLocale.h"
#include "core/settings/AppThemeMode.h"
#include "core/settings/SlideshowTransitionType.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The user's settings, as every part of the program reads them. The field order is fixed: it is the
// order of the store's reads and of the text form. Each field's key, default and rules are its row in
// settingsFields (SettingsFields.h). A new record comes only from SettingsNotifier.
struct SettingsState {
    // Every field at its default: what a store without the setting's key reads as.
    SettingsState();

    QString deviceName;
    int port;
    bool multicastScan;
    bool mdnsScan;
    QString multicastGroup;
    std::optional<int> multicastPort;
    bool fullNetScan;
    std::optional<QString> scanIpRange;
    AppThemeMode themeMode;
    // 32-bit ARGB.
    std::optional<QRgb> primaryColor;
    std::optional<AppLocale> locale;
    bool autostart;
    bool closeToTray;
    bool blockUnpaired;
    bool hideUnpaired;
    int hideDeviceTypes;
    bool saveToRecent;
    int recentZoom;
    bool slideshowAutoplay;
    int slideshowInterval;
    SlideshowTransitionType slideshowTransitionType;
    bool slideshowLoop;
    bool slideshowShuffle;
    bool slideshowFullscreen;
    int recentMaxEntries;

    bool operator==(const SettingsState&) const = default;

    // This record with one field replaced; chain it to replace several. An optional field given
    // std::nullopt is cleared: state.copyWith(&SettingsState::port, 8080).copyWith(&SettingsState::locale,
    // std::nullopt).
    template <class Field, class Value>
    SettingsState copyWith(Field SettingsState::*field, Value&& value) const {
        SettingsState next = *this;
        next.*field = std::forward<Value>(value);
        return next;
    }
    // "SettingsState(deviceName: …, port: …, …)", every field in order; for diagnostics.
    QString toString() const;
    // "deviceName: …", "port: …", …: each field's name and value text, in order.
    QStringList fieldTexts() const;
};

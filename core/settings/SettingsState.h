#pragma once

#include "core/settings/AppThemeMode.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsStateUpdate.h"
#include "core/settings/SlideshowTransitionType.h"
#include "i18n/AppLocale.h"

#include <QColor>
#include <QString>
#include <optional>

// The user's 25 settings, as every part of the program reads them. The field order is fixed: it is the
// order of the store's getters and of the text form. A new record comes only from SettingsNotifier.
struct SettingsState {
    QString deviceName = defaultAlias();
    int port = defaultServerPort;
    bool multicastScan = defaultMulticastScan;
    bool mdnsScan = defaultMdnsScan;
    QString multicastGroup = defaultMulticastGroup();
    std::optional<int> multicastPort;
    bool fullNetScan = defaultFullNetScan;
    std::optional<QString> scanIpRange;
    AppThemeMode themeMode = AppThemeMode::System;
    // 32-bit ARGB; none means the system's accent colour.
    std::optional<QRgb> primaryColor;
    // None follows the device's language.
    std::optional<AppLocale> locale;
    bool autostart = defaultAutostart;
    bool closeToTray = defaultCloseToTray;
    bool blockUnpaired = defaultBlockUnpaired;
    bool hideUnpaired = defaultHideUnpaired;
    // Bit i stands for the DeviceType of index i.
    int hideDeviceTypes = defaultHideDeviceTypes;
    bool saveToRecent = defaultSaveToRecent;
    int recentZoom = defaultRecentZoom;
    bool slideshowAutoplay = defaultSlideshowAutoplay;
    int slideshowInterval = defaultSlideshowInterval;
    SlideshowTransitionType slideshowTransitionType = SlideshowTransitionType::Slide;
    bool slideshowLoop = defaultSlideshowLoop;
    bool slideshowShuffle = defaultSlideshowShuffle;
    bool slideshowFullscreen = defaultSlideshowFullscreen;
    int recentMaxEntries = defaultRecentMaxEntries;

    bool operator==(const SettingsState&) const = default;

    SettingsState copyWith(const SettingsStateUpdate& update) const;
    // "SettingsState(deviceName: …, port: …, …)", the 25 fields in order; for diagnostics.
    QString toString() const;
};

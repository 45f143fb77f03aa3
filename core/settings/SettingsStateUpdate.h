#pragma once

#include "core/settings/AppThemeMode.h"
#include "core/settings/OptionalFieldUpdate.h"
#include "core/settings/SlideshowTransitionType.h"
#include "i18n/AppLocale.h"

#include <QColor>
#include <QString>
#include <optional>

// The fields a SettingsState.copyWith replaces; every field left out keeps its value. Written with
// designated initializers: state.copyWith({.port = 8080, .multicastPort = std::nullopt}). Every member has
// a default initializer so that leaving members out draws no missing-initializer warning.
struct SettingsStateUpdate {
    std::optional<QString> deviceName{};
    std::optional<int> port{};
    std::optional<bool> multicastScan{};
    std::optional<bool> mdnsScan{};
    std::optional<QString> multicastGroup{};
    OptionalFieldUpdate<int> multicastPort{};
    std::optional<bool> fullNetScan{};
    OptionalFieldUpdate<QString> scanIpRange{};
    std::optional<AppThemeMode> themeMode{};
    OptionalFieldUpdate<QRgb> primaryColor{};
    OptionalFieldUpdate<AppLocale> locale{};
    std::optional<bool> autostart{};
    std::optional<bool> closeToTray{};
    std::optional<bool> blockUnpaired{};
    std::optional<bool> hideUnpaired{};
    std::optional<int> hideDeviceTypes{};
    std::optional<bool> saveToRecent{};
    std::optional<int> recentZoom{};
    std::optional<bool> slideshowAutoplay{};
    std::optional<int> slideshowInterval{};
    std::optional<SlideshowTransitionType> slideshowTransitionType{};
    std::optional<bool> slideshowLoop{};
    std::optional<bool> slideshowShuffle{};
    std::optional<bool> slideshowFullscreen{};
    std::optional<int> recentMaxEntries{};
};

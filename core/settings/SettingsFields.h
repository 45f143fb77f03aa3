#pragma once

#include "core/settings/AppThemeMode.h"
#include "core/settings/BoolRule.h"
#include "core/settings/ColorRule.h"
#include "core/settings/EnumRule.h"
#include "core/settings/IntRule.h"
#include "core/settings/LocaleRule.h"
#include "core/settings/OptionalIntRule.h"
#include "core/settings/OptionalTextRule.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsField.h"
#include "core/settings/SettingsLimits.h"
#include "core/settings/SettingsState.h"
#include "core/settings/SlideshowTransitionType.h"
#include "core/settings/TextRule.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The user's settings, in the record's field order. The record's defaults and text form, the store's
// reads and writes and the notifier's setters all derive from these rows: a new setting is one row here
// and one member of SettingsState.
inline constexpr std::tuple settingsFields{
    SettingsField{"alias", "deviceName", &SettingsState::deviceName, TextRule{&defaultAlias}},
    SettingsField{"port", "port", &SettingsState::port, IntRule{defaultServerPort, &limitPort}},
    SettingsField{"multicast_scan", "multicastScan", &SettingsState::multicastScan,
                  BoolRule{defaultMulticastScan}},
    SettingsField{"mdns_scan", "mdnsScan", &SettingsState::mdnsScan, BoolRule{defaultMdnsScan}},
    SettingsField{"multicast_group", "multicastGroup", &SettingsState::multicastGroup,
                  TextRule{&defaultMulticastGroup}},
    SettingsField{"multicast_port", "multicastPort", &SettingsState::multicastPort,
                  OptionalIntRule{&limitMulticastPort}},
    SettingsField{"full_net_scan", "fullNetScan", &SettingsState::fullNetScan, BoolRule{defaultFullNetScan}},
    SettingsField{"scan_ip_range", "scanIpRange", &SettingsState::scanIpRange, OptionalTextRule{}},
    SettingsField{"theme_mode", "themeMode", &SettingsState::themeMode,
                  EnumRule<AppThemeMode>{AppThemeMode::System, &appThemeModeName, &appThemeModeFromName,
                                         "AppThemeMode"}},
    // None means the system's accent colour; a first start stores one.
    SettingsField{"primary_color", "primaryColor", &SettingsState::primaryColor, ColorRule{}},
    // None follows the device's language.
    SettingsField{"locale", "locale", &SettingsState::locale, LocaleRule{}},
    SettingsField{"autostart", "autostart", &SettingsState::autostart, BoolRule{false}},
    SettingsField{"close_to_tray", "closeToTray", &SettingsState::closeToTray, BoolRule{true}},
    SettingsField{"block_unpaired", "blockUnpaired", &SettingsState::blockUnpaired, BoolRule{false}},
    SettingsField{"hide_unpaired", "hideUnpaired", &SettingsState::hideUnpaired, BoolRule{false}},
    // Bit i stands for the DeviceType of index i; by default only this computer's own entry (index 6) is
    // hidden.
    SettingsField{"hide_device_types", "hideDeviceTypes", &SettingsState::hideDeviceTypes,
                  IntRule{64, &saturateToInt}},
    SettingsField{"save_to_recent", "saveToRecent", &SettingsState::saveToRecent, BoolRule{true}},
    SettingsField{"recent_zoom", "recentZoom", &SettingsState::recentZoom, IntRule{0, &saturateToInt}},
    SettingsField{"slideshow_autoplay", "slideshowAutoplay", &SettingsState::slideshowAutoplay,
                  BoolRule{true}},
    // Seconds.
    SettingsField{"slideshow_interval", "slideshowInterval", &SettingsState::slideshowInterval,
                  IntRule{5, &clampSlideshowInterval}},
    SettingsField{
        "slideshow_transition_type", "slideshowTransitionType", &SettingsState::slideshowTransitionType,
        EnumRule<SlideshowTransitionType>{SlideshowTransitionType::Slide, &slideshowTransitionTypeName,
                                          &slideshowTransitionTypeFromName, "SlideshowTransitionType"}},
    SettingsField{"slideshow_loop", "slideshowLoop", &SettingsState::slideshowLoop, BoolRule{true}},
    SettingsField{"slideshow_shuffle", "slideshowShuffle", &SettingsState::slideshowShuffle, BoolRule{false}},
    SettingsField{"slideshow_fullscreen", "slideshowFullscreen", &SettingsState::slideshowFullscreen,
                  BoolRule{true}},
    SettingsField{"recent_max_entries", "recentMaxEntries", &SettingsState::recentMaxEntries,
                  IntRule{20, &clampRecentMaxEntries}},
};

// The type of the record field `Member` points to: SettingsValue<&SettingsState::port> is int.
template <auto Member>
using SettingsValue = std::remove_cvref_t<decltype(std::declval<const SettingsState&>().*Member)>;

// Calls `visit` with every row, in field order.
template <class Visit> void forEachSettingsField(Visit&& visit) {
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, settingsFields);
}

namespace settings_detail {

inline constexpr std::size_t fieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(settingsFields)>>;

template <class Left, class Right> constexpr bool sameMember(Left left, Right right) {
    if constexpr (std::is_same_v<Left, Right>)
        return left == right;
    else
        return false;
}

template <auto Member> consteval std::size_t fieldIndex() {
    return []<std::size_t... Index>(std::index_sequence<Index...>) {
        std::size_t found = fieldCount;
        ((found = found == fieldCount && sameMember(std::get<Index>(settingsFields).member, Member) ? Index
                                                                                                    : found),
         ...);
        return found;
    }
    (std::make_index_sequence<fieldCount>());
}

} // namespace settings_detail

// The row of the record field `Member`; a field without a row does not compile.
template <auto Member> constexpr const auto& settingsField() {
    constexpr std::size_t index = settings_detail::fieldIndex<Member>();
    static_assert(index < settings_detail::fieldCount,
                  "this field of SettingsState has no row in settingsFields");
    return std::get<index>(settingsFields);
}

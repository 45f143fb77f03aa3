/*
 * Names the store's entries as shared string constants, so code that reads or writes a key outside
 * the settings table cannot misspell it. The rows of settingsFields repeat the setting keys as
 * plain character literals, so a changed string must be changed in both places. Values already
 * stored under an old string are no longer found, and a setting then reads as its default.
 */
#pragma once

#include <QString>

// Every key the program keeps in the preference store, by name. The settings are read and written through
// their rows in settingsFields, which carry the same keys.
namespace PreferenceKey {
// The row with this key fills the record field deviceName, so the key and the field name differ
// here.
inline const QString alias = QStringLiteral("alias");
inline const QString port = QStringLiteral("port");
inline const QString multicastScan = QStringLiteral("multicast_scan");
inline const QString mdnsScan = QStringLiteral("mdns_scan");
inline const QString multicastGroup = QStringLiteral("multicast_group");
inline const QString multicastPort = QStringLiteral("multicast_port");
inline const QString fullNetScan = QStringLiteral("full_net_scan");
inline const QString scanIpRange = QStringLiteral("scan_ip_range");
inline const QString themeMode = QStringLiteral("theme_mode");
inline const QString primaryColor = QStringLiteral("primary_color");
// While this key is absent the interface follows the device's language.
inline const QString locale = QStringLiteral("locale");
inline const QString autostart = QStringLiteral("autostart");
inline const QString closeToTray = QStringLiteral("close_to_tray");
inline const QString blockUnpaired = QStringLiteral("block_unpaired");
inline const QString hideUnpaired = QStringLiteral("hide_unpaired");
inline const QString hideDeviceTypes = QStringLiteral("hide_device_types");
inline const QString saveToRecent = QStringLiteral("save_to_recent");
inline const QString recentZoom = QStringLiteral("recent_zoom");
inline const QString slideshowAutoplay = QStringLiteral("slideshow_autoplay");
inline const QString slideshowInterval = QStringLiteral("slideshow_interval");
inline const QString slideshowTransitionType = QStringLiteral("slideshow_transition_type");
inline const QString slideshowLoop = QStringLiteral("slideshow_loop");
inline const QString slideshowShuffle = QStringLiteral("slideshow_shuffle");
inline const QString slideshowFullscreen = QStringLiteral("slideshow_fullscreen");
inline const QString recentMaxEntries = QStringLiteral("recent_max_entries");
inline const QString version = QStringLiteral("version");
inline const QString welcomeCompleted = QStringLiteral("welcome_completed");
// This key, "cert" and "fingerprint" form one identity: reading the security context throws when
// one is missing, and the next start then makes a new identity.
inline const QString privateKey = QStringLiteral("key");
inline const QString certificate = QStringLiteral("cert");
inline const QString fingerprint = QStringLiteral("fingerprint");
// Holds a list of texts, one JSON text per favourite device; a value of another kind reads as
// nothing.
inline const QString devices = QStringLiteral("devices");
inline const QString windowDimensions = QStringLiteral("window_dimensions");
// Older geometry keys: read when "window_dimensions" is unusable, never written.
inline const QString legacyWindowX = QStringLiteral("window_pos_x");
inline const QString legacyWindowY = QStringLiteral("window_pos_y");
inline const QString legacyWindowWidth = QStringLiteral("window_width");
inline const QString legacyWindowHeight = QStringLiteral("window_height");
} // namespace PreferenceKey

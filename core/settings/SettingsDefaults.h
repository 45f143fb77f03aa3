#pragma once

#include <QColor>
#include <QString>

// What each setting reads as while its key is absent, and the ranges its values are held to.
inline constexpr int defaultServerPort = 41287;
inline constexpr int minPort = 1;
inline constexpr int maxPort = 65535;
inline constexpr bool defaultMulticastScan = true;
inline constexpr bool defaultMdnsScan = true;
inline constexpr bool defaultFullNetScan = true;
inline constexpr bool defaultAutostart = false;
inline constexpr bool defaultCloseToTray = true;
inline constexpr bool defaultBlockUnpaired = false;
inline constexpr bool defaultHideUnpaired = false;
// Only this computer's own entry (DeviceType index 6) is hidden.
inline constexpr int defaultHideDeviceTypes = 64;
inline constexpr bool defaultSaveToRecent = true;
inline constexpr int defaultRecentZoom = 0;
inline constexpr bool defaultSlideshowAutoplay = true;
inline constexpr int defaultSlideshowInterval = 5;
inline constexpr int minSlideshowInterval = 3;
inline constexpr int maxSlideshowInterval = 60;
inline constexpr bool defaultSlideshowLoop = true;
inline constexpr bool defaultSlideshowShuffle = false;
inline constexpr bool defaultSlideshowFullscreen = true;
inline constexpr int defaultRecentMaxEntries = 20;
inline constexpr int minRecentMaxEntries = 5;
inline constexpr int maxRecentMaxEntries = 100;
// The accent colour a first start stores: opaque, red 182, green 60, blue 203.
inline constexpr QRgb firstStartPrimaryColor = 0xFFB63CCB;
inline constexpr int storeVersion = 1;

inline QString defaultAlias() {
    return QStringLiteral("My Device");
}
inline QString defaultMulticastGroup() {
    return QStringLiteral("224.0.0.192");
}

#pragma once

#include <QColor>
#include <QString>

// Defaults and ranges of the settings that other parts of the program share; every other default is in
// its setting's row of settingsFields.
inline constexpr int defaultServerPort = 41287;
inline constexpr int minPort = 1;
inline constexpr int maxPort = 65535;
inline constexpr bool defaultMulticastScan = true;
inline constexpr bool defaultMdnsScan = true;
inline constexpr bool defaultFullNetScan = true;
inline constexpr int minSlideshowInterval = 3;
inline constexpr int maxSlideshowInterval = 60;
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

#pragma once

#include "core/platform/DeviceType.h"

#include <QList>
#include <QtGlobal>
#include <optional>

// The limits a setting's value is held to, shared by the store's reads and the notifier's setters.

// 1..65535; anything else is the default server port.
int limitPort(qint64 port);
// 1..65535; anything else is no port.
std::optional<int> limitMulticastPort(std::optional<qint64> port);
// Clamped to 3..60 seconds.
int clampSlideshowInterval(qint64 seconds);
// Clamped to 5..100 albums.
int clampRecentMaxEntries(qint64 count);
// A value without a range of its own, held to what an int can carry.
int saturateToInt(qint64 value);
// The OR over the given types of 2 to the power of each type's index.
int hiddenDeviceTypeBits(const QList<DeviceType>& types);

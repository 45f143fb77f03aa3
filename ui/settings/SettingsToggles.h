#pragma once

#include "core/platform/DeviceType.h"

#include <QList>
#include <memory>
#include <qcoro/qcorotask.h>

class SettingsNotifier;

// The device types whose bit is set in the filter's bit set, in index order.
QList<DeviceType> hiddenDeviceTypesOf(int bits);

// One entry of the device-type filter: a shown type becomes hidden, a hidden one shown; the whole set
// is stored.
QCoro::Task<> toggleHiddenDeviceType(std::shared_ptr<SettingsNotifier> settings, DeviceType type);

// The recent albums' zoom flips between 0 and 1.
QCoro::Task<> toggleRecentZoom(std::shared_ptr<SettingsNotifier> settings);

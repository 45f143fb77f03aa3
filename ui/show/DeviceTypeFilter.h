#pragma once

#include "core/platform/DeviceType.h"

#include <QList>
#include <QString>

// One entry of the device-type filter menu.
struct DeviceTypeFilterRow {
    QString key;
    int typeIndex = 0;
    QString label;
    // Devices of the type are listed (the entry is checked).
    bool shown = true;
    // A divider stands before the entry: before This Device.
    bool dividerBefore = false;

    bool operator==(const DeviceTypeFilterRow&) const = default;
};

// The device types the show tab's filter offers: Android, iOS, Mac, Windows and Linux, a divider, then
// this computer. Unknown devices are never filtered.
struct DeviceTypeFilter {
    static const QList<DeviceType>& offeredTypes();

    // The entries for the hidden types of "hide_device_types", in the language in force.
    static QList<DeviceTypeFilterRow> rows(int hideDeviceTypes);
    // The hidden types after a tap on `type`'s entry: it is hidden when it was shown and shown when it
    // was hidden; the other types' bits stay as they were.
    static QList<DeviceType> toggled(int hideDeviceTypes, DeviceType type);
};

#pragma once

#include <QString>

// One device as the devices tab's list and the add-device dialog show it.
struct DeviceRow {
    // What the row stands for: the favourite's id, or the nearby device's address.
    QString key;
    // Shown as plain text: a peer chose it.
    QString name;
    // A name of the icon table: the device's type.
    QString iconName;

    bool operator==(const DeviceRow&) const = default;
};

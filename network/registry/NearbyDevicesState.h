#pragma once

#include "network/registry/NearbyDeviceMap.h"

#include <QSet>
#include <QString>

// What the registry publishes: the nearby devices and what discovery is doing. Held in memory only.
struct NearbyDevicesState {
    // Local IPv4 addresses whose /24 sweep is running now.
    QSet<QString> runningIps;
    NearbyDeviceMap devices;
    // A smart scan is running.
    bool scanningNow = false;
    // Discovery is active; while it is off nothing is recorded and the device routes hide this device.
    bool discoverable = true;

    bool operator==(const NearbyDevicesState&) const = default;

    NearbyDevicesState withRunningIps(QSet<QString> ips) const;
    NearbyDevicesState withDevices(NearbyDeviceMap map) const;
    NearbyDevicesState withScanningNow(bool scanning) const;
    NearbyDevicesState withDiscoverable(bool active) const;

    QString toString() const;
};

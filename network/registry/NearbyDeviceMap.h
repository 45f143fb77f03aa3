#pragma once

#include "network/records/Device.h"

#include <QList>
#include <QString>

// The nearby devices keyed by their ip, in insertion order: a new ip is appended, a device replaced at
// its ip keeps that place. Each entry's key is its device's own `ip`, so the map is a list of devices
// with distinct ips. An immutable value: the changes give a new map.
class NearbyDeviceMap {
public:
    NearbyDeviceMap() = default;

    bool operator==(const NearbyDeviceMap&) const = default;

    bool isEmpty() const { return devices_.isEmpty(); }
    qsizetype size() const { return devices_.size(); }
    bool contains(const QString& ip) const { return find(ip) != nullptr; }
    // The device at `ip`, none when there is none.
    const Device* find(const QString& ip) const;
    // The first device, in map order, whose fingerprint equals `fingerprint` exactly.
    const Device* findByFingerprint(const QString& fingerprint) const;

    // `device` under its ip: in place of the one there, else appended.
    NearbyDeviceMap with(const Device& device) const;
    NearbyDeviceMap without(const QString& ip) const;

    const QList<Device>& devices() const { return devices_; }
    QList<Device>::const_iterator begin() const { return devices_.cbegin(); }
    QList<Device>::const_iterator end() const { return devices_.cend(); }

private:
    QList<Device> devices_;
};

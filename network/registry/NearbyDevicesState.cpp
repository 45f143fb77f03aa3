/*
 * Derives changed copies of the registry's state and renders it as text. Each with-function copies
 * the whole state, replaces one field and leaves the original untouched, so calls can be chained
 * to change several fields.
 */
#include "network/registry/NearbyDevicesState.h"

#include "network/records/RecordText.h"

#include <QStringList>
#include <algorithm>

NearbyDevicesState NearbyDevicesState::withRunningIps(QSet<QString> ips) const {
    NearbyDevicesState copy = *this;
    copy.runningIps = std::move(ips);
    return copy;
}

NearbyDevicesState NearbyDevicesState::withDevices(NearbyDeviceMap map) const {
    NearbyDevicesState copy = *this;
    copy.devices = std::move(map);
    return copy;
}

NearbyDevicesState NearbyDevicesState::withScanningNow(bool scanning) const {
    NearbyDevicesState copy = *this;
    copy.scanningNow = scanning;
    return copy;
}

NearbyDevicesState NearbyDevicesState::withDiscoverable(bool active) const {
    NearbyDevicesState copy = *this;
    copy.discoverable = active;
    return copy;
}

QString NearbyDevicesState::toString() const {
    QStringList ips(runningIps.cbegin(), runningIps.cend());
    std::sort(ips.begin(), ips.end());
    QStringList entries;
    for (const Device& device : devices)
        entries.append(device.ip + QStringLiteral(": ") + device.toString());
    return recordtext::join(
        "NearbyDevicesState",
        {{"runningIps", QLatin1Char('[') + ips.join(QStringLiteral(", ")) + QLatin1Char(']')},
         {"devices", QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}')},
         {"scanningNow", recordtext::boolean(scanningNow)},
         {"discoverable", recordtext::boolean(discoverable)}});
}

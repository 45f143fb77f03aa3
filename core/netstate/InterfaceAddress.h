#pragma once

#include <QString>

// One address of one network interface, as the operating system lists it.
struct InterfaceAddress {
    QString interfaceName;
    QString address;
    bool isWifi = false;

    bool operator==(const InterfaceAddress&) const = default;
};

/*
 * Picks for each device type a name that Icons::glyph can look up. Unknown, and a value without a
 * case, leave the switch and get the generic picture.
 */
#include "ui/kit/DeviceTypeIcon.h"

QString deviceTypeIconName(DeviceType type) {
    switch (type) {
    case DeviceType::Android:
        return QStringLiteral("phone_android");
    case DeviceType::Ios:
        return QStringLiteral("phone_iphone");
    case DeviceType::Mac:
        return QStringLiteral("laptop_mac");
    case DeviceType::Windows:
        return QStringLiteral("desktop_windows");
    case DeviceType::Linux:
    case DeviceType::ThisDevice:
        // This computer is a Linux computer.
        return QStringLiteral("computer");
    case DeviceType::Unknown:
        break;
    }
    return QStringLiteral("devices_other");
}

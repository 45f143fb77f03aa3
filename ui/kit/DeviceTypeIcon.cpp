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
        return QStringLiteral("computer");
    case DeviceType::ThisDevice:
        return QStringLiteral("important_devices");
    case DeviceType::Unknown:
        break;
    }
    return QStringLiteral("devices_other");
}

#include "ui/show/DeviceTileRow.h"

#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"

namespace {

QString modelChipOf(const Device& device) {
    if (device.deviceModel && !device.deviceModel->isEmpty())
        return *device.deviceModel;
    return deviceTypeDisplayName(device.deviceType);
}

} // namespace

QString DeviceTileRow::iconFor(DeviceType type) {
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
        return QStringLiteral("computer");
    case DeviceType::Unknown:
        break;
    }
    return QStringLiteral("devices_other");
}

DeviceTileRow DeviceTileRow::forTarget(const ShowTarget& target) {
    const Device& device = target.device;
    QString name = device.alias;
    if (target.favorite)
        name = target.favorite->displayName();
    const bool paired = target.paired();
    return {device.ip,
            paired ? name : name + QStringLiteral(" *"),
            modelChipOf(device),
            device.ip,
            iconFor(device.deviceType),
            paired,
            false};
}

DeviceTileRow DeviceTileRow::forThisComputer(const Device& thisComputer) {
    return {thisComputerKey,
            currentTexts().devices().thisDevice(),
            modelChipOf(thisComputer),
            thisComputer.alias,
            iconFor(thisComputer.deviceType),
            true,
            true};
}

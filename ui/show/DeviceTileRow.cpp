/*
 * Turns a target or this computer into the row its tile shows. The rows are positional aggregates,
 * so the values must follow the order of the struct's fields.
 */
#include "ui/show/DeviceTileRow.h"

#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"
#include "ui/kit/DeviceTypeIcon.h"

namespace {

QString modelChipOf(const Device& device) {
    // An absent model and an empty one both fall back to the type's name.
    if (device.deviceModel && !device.deviceModel->isEmpty())
        return *device.deviceModel;
    return deviceTypeDisplayName(device.deviceType);
}

} // namespace

DeviceTileRow DeviceTileRow::forTarget(const ShowTarget& target) {
    const Device& device = target.device;
    QString name = device.alias;
    if (target.favorite)
        name = target.favorite->displayName();
    const bool paired = target.paired();
    // An unpaired "Tablet" becomes "Tablet *"; a favourite's name gets the same mark.
    return {device.ip, paired ? name : name + QStringLiteral(" *"), modelChipOf(device),
            device.ip, deviceTypeIconName(device.deviceType),       paired,
            false};
}

DeviceTileRow DeviceTileRow::forThisComputer(const Device& thisComputer) {
    return {thisComputerKey,
            currentTexts().devices().thisDevice(),
            modelChipOf(thisComputer),
            thisComputer.alias,
            deviceTypeIconName(thisComputer.deviceType),
            true,
            true};
}

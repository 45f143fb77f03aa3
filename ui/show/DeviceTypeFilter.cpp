/*
 * Builds the entries of the filter menu and works out the hidden types after a tap, without
 * storing anything itself.
 */
#include "ui/show/DeviceTypeFilter.h"

#include "i18n/DeviceTypeNames.h"
#include "ui/show/ShowTargets.h"

const QList<DeviceType>& DeviceTypeFilter::offeredTypes() {
    static const QList<DeviceType> types{DeviceType::Android, DeviceType::Ios,   DeviceType::Mac,
                                         DeviceType::Windows, DeviceType::Linux, DeviceType::ThisDevice};
    return types;
}

QList<DeviceTypeFilterRow> DeviceTypeFilter::rows(int hideDeviceTypes) {
    QList<DeviceTypeFilterRow> rows;
    for (const DeviceType type : offeredTypes())
        rows.append({encodeDeviceType(type), int(type), deviceTypeDisplayName(type),
                     !ShowTargets::isTypeHidden(hideDeviceTypes, type), type == DeviceType::ThisDevice});
    return rows;
}

QList<DeviceType> DeviceTypeFilter::toggled(int hideDeviceTypes, DeviceType type) {
    QList<DeviceType> hidden;
    // Walks all type indexes, not just the offered ones, so that a hidden type without an entry
    // stays hidden.
    for (int index = 0; index < deviceTypeCount; ++index) {
        const DeviceType each = DeviceType(index);
        const bool isHidden = ShowTargets::isTypeHidden(hideDeviceTypes, each);
        // With Mac and Linux hidden, a tap on Mac leaves Linux; a tap on Ios gives Ios, Mac and
        // Linux.
        if (each == type ? !isHidden : isHidden)
            hidden.append(each);
    }
    return hidden;
}

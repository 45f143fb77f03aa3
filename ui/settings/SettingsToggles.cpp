/*
 * Flips single settings by reading the stored value from the notifier and returning the notifier's
 * task that stores the changed one.
 */
#include "ui/settings/SettingsToggles.h"

#include "core/settings/SettingsNotifier.h"

QList<DeviceType> hiddenDeviceTypesOf(int bits) {
    QList<DeviceType> types;
    for (int index = 0; index < deviceTypeCount; ++index) {
        // Bit n stands for the type with index n: bits 5, binary 101, gives the types 0 and 2.
        // Bits from deviceTypeCount upwards are ignored.
        if (bits & (1 << index))
            types.append(*deviceTypeFromIndex(index));
    }
    return types;
}

QCoro::Task<> toggleHiddenDeviceType(std::shared_ptr<SettingsNotifier> settings, DeviceType type) {
    QList<DeviceType> hidden = hiddenDeviceTypesOf(settings->state().hideDeviceTypes);
    // removeOne tells whether the type was in the list, so one call both tests for it and unhides
    // it.
    if (!hidden.removeOne(type))
        hidden.append(type);
    return settings->setHideDeviceTypes(hidden);
}

QCoro::Task<> toggleRecentZoom(std::shared_ptr<SettingsNotifier> settings) {
    // A stored value other than 0 goes back to 0, not just 1.
    return settings->setRecentZoom(settings->state().recentZoom == 0 ? 1 : 0);
}

/*
 * Fills the settings record from the store at construction and turns a device type list into its
 * stored bits.
 */
#include "core/settings/SettingsNotifier.h"

#include "core/settings/SettingsLimits.h"

// The base is initialised first, so init uses the pointer before it is moved.
SettingsNotifier::SettingsNotifier(std::shared_ptr<PersistenceService> persistence)
    : StateNotifier<SettingsState>(init(*persistence))
    , persistence_(std::move(persistence)) {}

SettingsState SettingsNotifier::init(const PersistenceService& persistence) {
    return persistence.getSettings();
}

QCoro::Task<> SettingsNotifier::setHideDeviceTypes(const QList<DeviceType>& types) {
    return set<&SettingsState::hideDeviceTypes>(hiddenDeviceTypeBits(types));
}

/*
 * Keeps the dialog's candidate list in step with two notifiers and turns a tap into one recorded
 * choice. A change of either notifier recomputes list, rows and scan flag together in
 * showCandidates. Choosing a device and asking for the look-up both end in closeWith, which stores
 * the choice and then answers the dialog.
 */
#include "ui/devices/AddDeviceDialogController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/ScanService.h"
#include "ui/devices/AddDeviceCandidates.h"
#include "ui/kit/DeviceTypeIcon.h"
#include "ui/kit/DialogHost.h"

namespace {

const Logger& addDeviceLogger() {
    static const Logger logger(QStringLiteral("AddDevice"));
    return logger;
}

} // namespace

AddDeviceDialogController::AddDeviceDialogController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    showCandidates();
    connect(dependencies_.nearbyDevices.get(), &Notifier::changed, this,
            &AddDeviceDialogController::showCandidates);
    connect(dependencies_.favorites.get(), &Notifier::changed, this,
            &AddDeviceDialogController::showCandidates);
}

bool AddDeviceDialogController::scanning() const {
    return dependencies_.nearbyDevices->state().scanningNow;
}

void AddDeviceDialogController::showCandidates() {
    const bool wasEmpty = shown_.isEmpty();
    const bool wasScanning = scanning_;
    // Replaced before the signals go out, so a handler that reads empty() sees the new list.
    shown_ = addDeviceCandidates(dependencies_.nearbyDevices->state(), dependencies_.favorites->state());
    scanning_ = scanning();
    QList<DeviceRow> rows;
    rows.reserve(shown_.size());
    for (const Device& device : shown_)
        rows.append({device.ip, device.alias, deviceTypeIconName(device.deviceType)});
    rows_.setRecords(std::move(rows));
    // Only a flip is announced: going from two candidates to one emits nothing, from one to none
    // does.
    if (shown_.isEmpty() != wasEmpty)
        emit emptyChanged();
    if (scanning_ != wasScanning)
        emit scanningChanged();
}

void AddDeviceDialogController::opened() {
    if (scanStarted_)
        return;
    // Set before the scan runs and not reset, so a repeated call starts no second scan, even after
    // a failed one.
    scanStarted_ = true;
    runGuarded(dependencies_.scan->smartScan(false, false), addDeviceLogger(),
               QStringLiteral("Smart scan failed"));
}

void AddDeviceDialogController::refresh() {
    runGuarded(dependencies_.scan->refreshDevices(), addDeviceLogger(), QStringLiteral("Refresh failed"));
}

// An address that has left the list in the meantime matches nothing, and the dialog stays open.
void AddDeviceDialogController::choose(const QString& ip) {
    for (const Device& device : shown_) {
        if (device.ip == ip) {
            closeWith({device});
            return;
        }
    }
}

void AddDeviceDialogController::lookUpAddress() {
    // A choice without a device, which differs from no choice at all: that one means the dialog
    // was dismissed.
    closeWith({std::nullopt});
}

void AddDeviceDialogController::closeWith(Choice choice) {
    if (choice_)
        return;
    // Stored first, because the coroutine waiting for the answer reads it; a second tap returns
    // above.
    choice_ = std::move(choice);
    dependencies_.dialogs->answer(dialogId_, true);
}

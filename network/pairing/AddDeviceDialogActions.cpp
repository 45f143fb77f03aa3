/*
 * Turns the typed text into an address, marks the dialog busy, probes the address and hands a
 * device that answers to the pairing service. The dialog is held weakly, so the user can close it
 * during the probe, which ends the flow without pairing.
 */
#include "network/pairing/AddDeviceDialogActions.h"

#include "core/settings/SettingsNotifier.h"
#include "network/discovery/DiscoveryHttpClient.h"
#include "network/pairing/DeviceAddressEntry.h"
#include "network/pairing/PairingService.h"

AddDeviceDialogActions::AddDeviceDialogActions(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<> AddDeviceDialogActions::connect(std::weak_ptr<AddDeviceDialogView> dialog, QString text) {
    const std::optional<DeviceAddressEntry> address =
        DeviceAddressEntry::parse(text, dependencies_.settings->state().port);
    if (!address)
        co_return;
    // The strong reference ends with this statement, so the probe does not keep the dialog alive.
    if (const std::shared_ptr<AddDeviceDialogView> view = dialog.lock())
        view->setBusy(true);
    else
        co_return;
    // Copied to locals because the coroutine may outlive this object; after the first co_await no
    // member is read.
    const std::shared_ptr<DiscoveryHttpClient> discovery = dependencies_.client;
    const std::shared_ptr<PairingService> pairing = dependencies_.pairing;

    const std::optional<Device> device = co_await discovery->getInfo(true, address->host, address->port);
    const std::shared_ptr<AddDeviceDialogView> shown = dialog.lock();
    if (!shown || !shown->isShown())
        co_return;
    if (!device) {
        shown->setBusy(false);
        shown->showNotFound();
        co_return;
    }
    // Closed first, since pair() may wait for the user and then for the peer.
    shown->close();
    co_await pairing->pair(*device, true);
}

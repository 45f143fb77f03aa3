#pragma once

#include "ui/devices/AddDeviceDialogController.h"

#include <memory>
#include <qcoro/qcorotask.h>

class AddDeviceDialogActions;
class PairingService;
class SettingsNotifier;

// The way to a new device from the devices tab's Add button: the add-device dialog, and from it the
// look-up by address. Each dialog closes before the pairing starts, so that its snack bars show on the
// page below; this outlives both.
class AddDeviceDialogs {
public:
    struct Dependencies {
        // What the add-device dialog shows and scans with; its dialog host shows the look-up too.
        AddDeviceDialogController::Dependencies candidates;
        // Pairs with a tapped candidate, without asking first.
        std::shared_ptr<PairingService> pairing;
        // The look-up by address, which pairs after asking.
        std::shared_ptr<AddDeviceDialogActions> lookUp;
        // The port an address without one is asked on.
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit AddDeviceDialogs(Dependencies dependencies);

    // Completes when the dialogs have closed and a pairing they started has ended.
    QCoro::Task<> show();

private:
    static QCoro::Task<> showManualAddressOn(Dependencies dependencies);

    Dependencies dependencies_;
};

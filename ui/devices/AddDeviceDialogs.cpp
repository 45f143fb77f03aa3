/*
 * Runs the add-device flow as one coroutine: it opens the candidates dialog, waits for the answer,
 * then pairs with the chosen device or opens the look-up by address. The controllers are shared
 * pointers in the coroutine's frame, so the choice can be read after the dialog has closed.
 */
#include "ui/devices/AddDeviceDialogs.h"

#include "network/pairing/PairingService.h"
#include "ui/devices/AddDeviceDialogController.h"
#include "ui/devices/ManualAddressDialogController.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/ViewNames.h"

AddDeviceDialogs::AddDeviceDialogs(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<> AddDeviceDialogs::show() {
    // The frame's own copy of the shared pointers keeps the services alive across the waits, and
    // nothing below reads a member.
    const Dependencies in = dependencies_;
    const std::shared_ptr<DialogHost> dialogs = in.candidates.dialogs;
    const auto controller = std::make_shared<AddDeviceDialogController>(in.candidates);
    const int dialogId = dialogs->openWithController(ViewName::addDeviceDialog, controller);
    // Set before the wait, since the controller closes the dialog by this id, which is 0 until
    // then.
    controller->setDialogId(dialogId);
    QCoro::Task<DialogHost::Answer> answered = dialogs->answerOf(dialogId);
    co_await std::move(answered);
    const std::optional<AddDeviceDialogController::Choice> choice = controller->choice();
    // The answer's value is ignored; without a recorded choice the dialog was dismissed and the
    // flow ends.
    if (!choice)
        co_return;
    if (choice->device) {
        QCoro::Task<> pairing = in.pairing->pair(*choice->device, false);
        co_await std::move(pairing);
        co_return;
    }
    QCoro::Task<> lookUp = showManualAddressOn(in);
    co_await std::move(lookUp);
}

QCoro::Task<> AddDeviceDialogs::showManualAddressOn(Dependencies in) {
    const std::shared_ptr<DialogHost> dialogs = in.candidates.dialogs;
    const auto controller =
        std::make_shared<ManualAddressDialogController>(ManualAddressDialogController::Dependencies{
            .dialogs = dialogs,
            .lookUp = in.lookUp,
            .settings = in.settings,
        });
    const int dialogId = dialogs->openWithController(ViewName::manualAddressDialog, controller);
    controller->setDialogId(dialogId);
    QCoro::Task<DialogHost::Answer> answered = dialogs->answerOf(dialogId);
    co_await std::move(answered);
}

/*
 * Opens the dialog on its own copy of the favourite, waits, and returns the controller's result
 * only for an accepting answer.
 */
#include "ui/devices/FavoriteDeviceDialog.h"

#include "ui/devices/FavoriteDeviceDialogController.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/ViewNames.h"

QCoro::Task<std::optional<FavoriteDevice>> showFavoriteDeviceDialog(std::shared_ptr<DialogHost> dialogs,
                                                                    FavoriteDevice favorite,
                                                                    std::function<void(int)> opened) {
    const auto controller = std::make_shared<FavoriteDeviceDialogController>(std::move(favorite));
    const int dialogId = dialogs->openWithController(ViewName::favoriteDeviceDialog, controller);
    // Called before the wait, as the id would come too late to close the dialog afterwards; an
    // empty function is skipped.
    if (opened)
        opened(dialogId);
    QCoro::Task<DialogHost::Answer> answered = dialogs->answerOf(dialogId);
    const DialogHost::Answer answer = co_await std::move(answered);
    if (!answer)
        co_return std::nullopt;
    // The frame's shared pointer keeps the controller readable after the dialog has closed.
    co_return controller->result();
}

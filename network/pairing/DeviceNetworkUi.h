#pragma once

#include "network/favorites/FavoriteDevice.h"

#include <QString>
#include <qcoro/qcorotask.h>

// What the device network asks of the user interface and the main window: the pairing request page,
// the pairing confirmation, snack bars and bringing the window forward. Dialogs, pages and snack bars
// are only shown while the application's navigator is mounted; callers test that first.
class DeviceNetworkUi {
public:
    virtual ~DeviceNetworkUi() = default;

    virtual bool isNavigatorMounted() const = 0;
    // Restores the main window when it is minimised, shows it and gives it the focus. Throws when the
    // window cannot be brought forward.
    virtual void showAppWindow() = 0;
    // Opens the pairing request page on the candidate favourite; the page answers through
    // respondToPairingRequest.
    virtual void pushPairingRequestPage(const FavoriteDevice& candidate) = 0;
    // The notice dialog titled `title`; true only when the user confirms.
    virtual QCoro::Task<bool> confirm(QString title) = 0;
    virtual void showInfoSnackBar(const QString& message) = 0;
    virtual void showErrorSnackBar(const QString& message) = 0;
};

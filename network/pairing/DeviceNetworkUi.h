#pragma once

#include "network/favorites/FavoriteDevice.h"
#include "network/pairing/PairingOutcome.h"
#include "network/server/PairResponseChannel.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

// What the device network asks of the user interface: the pairing request page, the pairing
// confirmation and the word on a pairing's outcome. They are only shown while the application's
// navigator is mounted; callers test that first.
class DeviceNetworkUi {
public:
    virtual ~DeviceNetworkUi() = default;

    virtual bool isNavigatorMounted() const = 0;
    // Opens the pairing request page on the candidate favourite. The page answers `request`, the
    // channel of that one request, and closes once the request has ended.
    virtual void pushPairingRequestPage(const FavoriteDevice& candidate,
                                        std::shared_ptr<PairResponseChannel> request) = 0;
    // The notice dialog titled `title`; true only when the user confirms.
    virtual QCoro::Task<bool> confirm(QString title) = 0;
    // The snack bar that tells the user what became of a pairing this device asked for.
    virtual void showPairingOutcome(const PairingOutcome& outcome) = 0;
};

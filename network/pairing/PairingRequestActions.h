#pragma once

#include "core/logging/Logger.h"
#include "network/favorites/FavoriteDevice.h"

#include <memory>
#include <qcoro/qcorotask.h>

class FavoriteDevicesNotifier;
class ServerService;

// Delivers the user's answer to the pairing request that waits now. False when none waits: its wait
// has ended, it was answered already, or the server is stopped.
bool respondToPairingRequest(ServerService& server, bool accepted);

// What the pairing request page does with the candidate favourite the pair route handed it.
class PairingRequestActions {
public:
    struct Dependencies {
        // The server whose pending pairing request gets the answer.
        std::shared_ptr<ServerService> server;
        // Where an approved candidate is stored.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
    };

    explicit PairingRequestActions(Dependencies dependencies);

    // Stores the candidate, then tells the requester yes. False when the request no longer waits; then
    // nothing is stored (the requester was told no and keeps nothing either), and the favourite this
    // device had of that fingerprint, if any, stays as it was.
    QCoro::Task<bool> approve(FavoriteDevice candidate);
    void decline();

private:
    bool isRequestWaiting() const;

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("Server")};
};

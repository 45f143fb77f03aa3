#pragma once

#include "core/logging/Logger.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/server/PairResponseChannel.h"

#include <memory>
#include <qcoro/qcorotask.h>

class FavoriteDevicesNotifier;
class ServerService;

// Delivers the user's answer to the pairing request whose channel is `request`, and only while the
// server still holds that request. False when it does not: its wait has ended, it was answered already,
// the server is stopped, or another request waits now.
bool respondToPairingRequest(ServerService& server, const std::shared_ptr<PairResponseChannel>& request,
                             bool accepted);

// What the pairing request page does with the candidate favourite the pair route handed it, for the one
// request the page was opened for.
class PairingRequestActions {
public:
    struct Dependencies {
        // The server whose pending pairing request gets the answer.
        std::shared_ptr<ServerService> server;
        // Where an approved candidate is stored.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
    };

    explicit PairingRequestActions(Dependencies dependencies);

    // Whether the server still waits for the answer to `request`.
    bool isWaiting(const std::shared_ptr<PairResponseChannel>& request) const;
    // Stores the candidate, then tells the requester yes. False when the request no longer waits; then
    // nothing is stored (the requester was told no and keeps nothing either), and the favourite this
    // device had of that fingerprint, if any, stays as it was.
    QCoro::Task<bool> approve(FavoriteDevice candidate, std::shared_ptr<PairResponseChannel> request);
    void decline(const std::shared_ptr<PairResponseChannel>& request);

private:
    Dependencies dependencies_;
    Logger logger_{QStringLiteral("Server")};
};

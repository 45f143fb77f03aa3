#include "network/pairing/PairingRequestActions.h"

#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/server/ServerService.h"

#include <algorithm>

bool respondToPairingRequest(ServerService& server, bool accepted) {
    const std::optional<ServerState>& state = server.state();
    if (!state || !state->pairResponseHandler || state->pairResponseHandler->isClosed())
        return false;
    return state->pairResponseHandler->deliver(accepted);
}

PairingRequestActions::PairingRequestActions(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

bool PairingRequestActions::isRequestWaiting() const {
    const std::optional<ServerState>& state = dependencies_.server->state();
    return state && state->pairResponseHandler && !state->pairResponseHandler->isClosed();
}

QCoro::Task<bool> PairingRequestActions::approve(FavoriteDevice candidate) {
    const std::shared_ptr<ServerService> server = dependencies_.server;
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites;
    const Logger logger = logger_;
    if (!isRequestWaiting()) {
        logger.info(QStringLiteral("The pairing request of ") + candidate.displayName() +
                    QStringLiteral(" no longer waits; nothing was stored."));
        co_return false;
    }
    const FavoriteList& before = favorites->state();
    const auto previousEntry =
        std::find_if(before.cbegin(), before.cend(), [&candidate](const FavoriteDevice& f) {
            return f.fingerprint == candidate.fingerprint;
        });
    const std::optional<FavoriteDevice> previous =
        previousEntry == before.cend() ? std::nullopt : std::optional<FavoriteDevice>(*previousEntry);

    FavoriteAction store = UpsertFavoriteAction{candidate};
    co_await favorites->dispatch(std::move(store));
    if (respondToPairingRequest(*server, true))
        co_return true;

    // The wait ended while the favourite was being stored: the requester keeps nothing, so neither does
    // this device.
    FavoriteAction undo = previous ? FavoriteAction(UpsertFavoriteAction{*previous})
                                   : FavoriteAction(RemoveFavoriteAction{candidate.fingerprint});
    co_await favorites->dispatch(std::move(undo));
    logger.info(QStringLiteral("The pairing request of ") + candidate.displayName() +
                QStringLiteral(" ended before it was approved; nothing was stored."));
    co_return false;
}

void PairingRequestActions::decline() {
    respondToPairingRequest(*dependencies_.server, false);
}

/*
 * Carries the user's yes or no from the request page to the server, which waits on a
 * PairResponseChannel. serverHolds() is the shared test that this channel is still the awaited
 * one, and respondToPairingRequest() applies it right before delivering. approve() stores the
 * favourite first, answers second and undoes the store when the answer comes too late, while
 * decline() only answers.
 */
#include "network/pairing/PairingRequestActions.h"

#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/server/ServerService.h"

#include <algorithm>

namespace {

// Channels are compared by pointer, so a page left open for an old request cannot answer a newer
// one. The null test comes first because a null request would equal an empty handler and then be
// dereferenced.
bool serverHolds(const ServerService& server, const std::shared_ptr<PairResponseChannel>& request) {
    const std::optional<ServerState>& state = server.state();
    return request && state && state->pairResponseHandler == request && !request->isClosed();
}

} // namespace

bool respondToPairingRequest(ServerService& server, const std::shared_ptr<PairResponseChannel>& request,
                             bool accepted) {
    if (!serverHolds(server, request))
        return false;
    return request->deliver(accepted);
}

PairingRequestActions::PairingRequestActions(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

bool PairingRequestActions::isWaiting(const std::shared_ptr<PairResponseChannel>& request) const {
    return serverHolds(*dependencies_.server, request);
}

QCoro::Task<bool> PairingRequestActions::approve(FavoriteDevice candidate,
                                                 std::shared_ptr<PairResponseChannel> request) {
    // Held by the coroutine itself, since this object may be gone by the time the store completes.
    const std::shared_ptr<ServerService> server = dependencies_.server;
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites;
    const Logger logger = logger_;
    if (!isWaiting(request)) {
        logger.info(QStringLiteral("The pairing request of ") + candidate.displayName() +
                    QStringLiteral(" no longer waits; nothing was stored."));
        co_return false;
    }
    const FavoriteList& before = favorites->state();
    const auto previousEntry =
        std::find_if(before.cbegin(), before.cend(), [&candidate](const FavoriteDevice& f) {
            return f.fingerprint == candidate.fingerprint;
        });
    // A copy, because `before` refers to the notifier's own list, which the dispatch below
    // changes, and the undo needs the old entry.
    const std::optional<FavoriteDevice> previous =
        previousEntry == before.cend() ? std::nullopt : std::optional<FavoriteDevice>(*previousEntry);

    // Stored before the yes goes out, so that a requester who is told yes is already a favourite
    // here.
    FavoriteAction store = UpsertFavoriteAction{candidate};
    co_await favorites->dispatch(std::move(store));
    if (respondToPairingRequest(*server, request, true))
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

// The result is ignored: a request that has ended needs no answer, and declining stored nothing to
// undo.
void PairingRequestActions::decline(const std::shared_ptr<PairResponseChannel>& request) {
    respondToPairingRequest(*dependencies_.server, request, false);
}

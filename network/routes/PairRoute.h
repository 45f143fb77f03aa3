#pragma once

#include "network/favorites/FavoriteDevice.h"
#include "network/records/PairDto.h"
#include "network/routes/RouteIdentity.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class ServerContext;

// POST "/vorelt/remote/pair": another device asks to become a favourite of this one. The request waits,
// at most 300 s, for the user's answer on the pairing request page; at most one request waits at a time.
// Approved, the requester gets this device's record and the id under which this device now stores it.
//
// The requester must present the certificate whose fingerprint its record claims: the candidate, the
// block-unpaired gate and the stored favourite all rest on that fingerprint. The wait ends early when
// the server stops or the requester's connection closes, which frees the slot for the next request; an
// answer after the wait has ended reaches nobody.
class PairRoute {
public:
    static constexpr std::chrono::milliseconds answerTimeout{300'000};

    explicit PairRoute(const ServerContext& context);

    QCoro::Task<ServerResponse> answer(RouteIdentity identity, ServerRequest request) const;

    // The favourite this device stores the requester as, once the user approves: a new id, the
    // requester's record and address, its pair id, and what the user set for an existing favourite.
    static FavoriteDevice candidateFor(const PairDto& request, const QString& address, int ownPort,
                                       QString newId, const std::optional<FavoriteDevice>& existing);

private:
    const ServerContext& context_;
};

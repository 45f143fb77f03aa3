#pragma once

#include "network/server/HttpServer.h"
#include "network/server/PairResponseChannel.h"

#include <QString>
#include <memory>
#include <optional>

// The running server as the rest of the program sees it. Only the pending pairing changes while the
// server runs; the server, its alias and its port stay those of the start. Held in memory only.
struct ServerState {
    // Owned by the state; closed only by ServerService::stop.
    std::shared_ptr<HttpServer> httpServer;
    // Trimmed, never empty.
    QString alias;
    int port = 0;
    // The device whose pairing request waits for the user.
    std::optional<QString> pairFingerprint;
    // A pairing request is pending exactly while this is present.
    std::shared_ptr<PairResponseChannel> pairResponseHandler;

    bool operator==(const ServerState&) const = default;

    bool hasPendingPairing() const { return pairResponseHandler != nullptr; }
    ServerState withPendingPairing(QString fingerprint, std::shared_ptr<PairResponseChannel> handler) const;
    ServerState withoutPendingPairing() const;

    QString toString() const;
};

/*
 * Derives new states by copying, so a state someone already holds keeps its pairing; the copies
 * share one HttpServer.
 */
#include "network/server/ServerState.h"

#include "network/records/RecordText.h"

// Fingerprint and handler are set together, because hasPendingPairing looks at the handler alone.
// A pairing already pending is overwritten without a check.
ServerState ServerState::withPendingPairing(QString fingerprint,
                                            std::shared_ptr<PairResponseChannel> handler) const {
    ServerState copy = *this;
    copy.pairFingerprint = std::move(fingerprint);
    copy.pairResponseHandler = std::move(handler);
    return copy;
}

ServerState ServerState::withoutPendingPairing() const {
    ServerState copy = *this;
    copy.pairFingerprint.reset();
    copy.pairResponseHandler.reset();
    return copy;
}

QString ServerState::toString() const {
    return recordtext::join(
        "ServerState",
        {{"httpServer", httpServer ? QStringLiteral("HttpServer") : QStringLiteral("null")},
         {"alias", alias},
         {"port", QString::number(port)},
         {"pairFingerprint", recordtext::value(pairFingerprint)},
         {"pairResponseHandler", hasPendingPairing() ? QStringLiteral("pending") : QStringLiteral("null")}});
}

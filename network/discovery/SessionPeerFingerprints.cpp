/*
 * Supplies a reader that returns an empty set, so no device counts as a session peer.
 */
#include "network/discovery/SessionPeerFingerprints.h"

const Provider<SessionPeerFingerprints> sessionPeerFingerprintsProvider{
    "sessionPeerFingerprintsProvider", [](ProviderContainer&) {
        return std::make_shared<SessionPeerFingerprints>([] { return QSet<QString>(); });
    }};

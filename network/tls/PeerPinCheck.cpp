/*
 * Refuses an empty fingerprint before anything is recorded, then lets the pin's mode choose who
 * decides.
 */
#include "network/tls/PeerPinCheck.h"

bool peerPinAccepts(const PeerPin& pin, const QString& presentedFingerprint, const QString& host, int port,
                    EndpointFingerprintCache& cache) {
    if (presentedFingerprint.isEmpty())
        return false;
    if (pin.isLearn())
        return cache.verifyPeerFingerprint(presentedFingerprint, host, port);
    // The learning branch records inside verifyPeerFingerprint; this one must do it itself.
    cache.recordObserved(presentedFingerprint, host, port);
    return !pin.expectedFingerprint().isEmpty() &&
           presentedFingerprint.toLower() == pin.expectedFingerprint();
}

#pragma once

#include "network/tls/EndpointFingerprintCache.h"
#include "network/tls/PeerPin.h"

#include <QString>

// The one decision on a peer's certificate, taken at the handshake and again on every reply (a reply
// may come over a kept-alive connection that no handshake of its own checked). A named fingerprint
// admits exactly that fingerprint, whatever other callers registered for the endpoint; learning
// defers to the endpoint cache's expectations. The fingerprint is recorded as observed either way.
bool peerPinAccepts(const PeerPin& pin, const QString& presentedFingerprint, const QString& host, int port,
                    EndpointFingerprintCache& cache);

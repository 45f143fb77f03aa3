#pragma once

#include "core/state/ProviderContainer.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

// The fingerprints of the two peers of the running gallery sessions (the display of the outgoing one,
// the source of the incoming one), read when asked. The heartbeat, the stale prune and the endpoint
// refresh leave them alone: the sessions' own polls check them.
using SessionPeerFingerprints = std::function<QSet<QString>()>;

// The gallery sessions install the reader of their state; until then no session runs.
inline const Provider<SessionPeerFingerprints> sessionPeerFingerprintsProvider{
    "sessionPeerFingerprintsProvider", [](ProviderContainer&) {
        return std::make_shared<SessionPeerFingerprints>([] { return QSet<QString>(); });
    }};

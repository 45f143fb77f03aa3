#pragma once

#include "core/state/Provider.h"

#include <QSet>
#include <QString>
#include <functional>

// The fingerprints of the two peers of the running gallery sessions (the display of the outgoing one,
// the source of the incoming one), read when asked. The heartbeat, the stale prune and the endpoint
// refresh leave them alone: the sessions' own polls check them.
using SessionPeerFingerprints = std::function<QSet<QString>()>;

// The reader of the gallery sessions' state. The gallery, which runs the sessions, defines it.
extern const Provider<SessionPeerFingerprints> sessionPeerFingerprintsProvider;

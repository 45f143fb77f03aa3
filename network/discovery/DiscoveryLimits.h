#pragma once

#include "core/platform/Platform.h"

// How many probes run at once: per heartbeat pass, and per batch of a scan or refresh.
inline int heartbeatConcurrency() {
    return isDesktop() ? 8 : 4;
}

inline int scanConcurrency() {
    return isDesktop() ? 85 : 64;
}

#pragma once

#include <algorithm>
#include <unistd.h>

// The machine's cores, at least `least`. Counted from the system, not from this process's affinity: a
// benchmark that pinned itself to one core would otherwise count one (Qt's ideal thread count follows the
// affinity).
inline int machineCores(int least) {
    static const int online = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return std::max(least, online);
}

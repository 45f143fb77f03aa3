#include "network/server/ServingHeap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks below this come from the heap and are reused; above it they are mapped on their own. Large enough
// for a rendition (up to about 2 MB) and every buffer an answer passes through.
constexpr int mapThresholdBytes = 4 * 1024 * 1024;
// Free memory at the top of the heap beyond this is returned to the system.
constexpr int trimThresholdBytes = 2 * mapThresholdBytes;

} // namespace

void keepHeapForServing() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, mapThresholdBytes);
        mallopt(M_TRIM_THRESHOLD, trimThresholdBytes);
    });
#endif
}

void returnFreedHeapMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

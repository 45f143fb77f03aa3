#pragma once

#include <cstdint>

// What a session moved, for its SUMMARY line: the pictures sent (the source's asset route), received
// (the display's fetches) and the display's memory-cache lookups. The source's cache lookups are counted
// by its renditions.
struct SessionTrafficCounters {
    int sentCount = 0;
    std::int64_t sentBytes = 0;
    int receivedCount = 0;
    std::int64_t receivedBytes = 0;
    int displayMemoryHits = 0;
    int displayMemoryMisses = 0;

    bool operator==(const SessionTrafficCounters&) const = default;
};

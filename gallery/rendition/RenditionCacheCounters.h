#pragma once

// The source's rendition traffic since the last reset, for a session's summary.
struct RenditionCacheCounters {
    int memoryHits = 0;
    int memoryMisses = 0;
    int diskHits = 0;
    int diskMisses = 0;

    bool operator==(const RenditionCacheCounters&) const = default;
};

#pragma once

#include <qcoro/qcorotask.h>

// The recent albums of the gallery library, as the settings page changes them; each publishes the new
// list and saves it.
class RecentAlbums {
public:
    virtual ~RecentAlbums() = default;

    // Keeps at most `maxEntries` unpinned recent albums per device.
    virtual QCoro::Task<> trimRecents(int maxEntries) = 0;
    // Keeps only the pinned recent albums, in the library's order of recents.
    virtual QCoro::Task<> keepPinnedRecents() = 0;
};

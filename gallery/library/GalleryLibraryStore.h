#pragma once

#include "gallery/library/GalleryLibrarySnapshot.h"

#include <optional>
#include <qcoro/qcorotask.h>

// Where the gallery library is kept between runs. The notifier reads it once and writes it after changes;
// tests put a slow or failing store in its place.
class GalleryLibraryStore {
public:
    virtual ~GalleryLibraryStore() = default;

    // The stored library; none when there is nothing to take (no file, a file that cannot be read or is
    // of another version, no place to keep one). Never fails: what went wrong is the store's to log.
    virtual QCoro::Task<std::optional<GalleryLibrarySnapshot>> load() = 0;
    // Replaces the stored library so that a crash at any moment leaves either the old or the new one.
    // Throws when it could not.
    virtual QCoro::Task<> write(GalleryLibrarySnapshot snapshot) = 0;
    // The last write as the program ends, made at once on the calling thread; a write still under way
    // no longer replaces it. Failures are the store's to log.
    virtual void writeFinal(const GalleryLibrarySnapshot& snapshot) = 0;
};

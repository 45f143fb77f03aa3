/*
 * Filters albums by a target's fingerprint and sorts them, taking each time from lastUse(), so the
 * order agrees with what lastUse() returns for the same target. A null target means all devices
 * throughout.
 */
#include "ui/recent/RecentAlbumOrder.h"

#include <algorithm>

namespace recentalbumorder {

QList<RecentAlbum> shown(const QList<RecentAlbum>& albums, const RecentTargetEntry* target) {
    QList<RecentAlbum> kept;
    for (const RecentAlbum& album : albums) {
        if (!target || album.findTarget(target->fingerprint))
            kept.append(album);
    }
    std::stable_sort(kept.begin(), kept.end(), [target](const RecentAlbum& a, const RecentAlbum& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        const std::int64_t aUse = lastUse(a, target).microsSinceEpoch();
        const std::int64_t bUse = lastUse(b, target).microsSinceEpoch();
        // Pinning was equal by now. Equal times fall through to the id, which keeps such albums
        // from swapping places when the input order changes.
        if (aUse != bUse)
            return aUse > bUse;
        return a.id < b.id;
    });
    return kept;
}

MicrosTimestamp lastUse(const RecentAlbum& album, const RecentTargetEntry* target) {
    if (target) {
        // Albums kept by shown() for this target are found here; others fall back to their overall
        // time.
        if (const std::optional<RecentAlbumTarget> used = album.findTarget(target->fingerprint))
            return used->lastUsedAt;
    }
    return album.lastUsedAt();
}

std::int64_t useCount(const RecentAlbum& album, const RecentTargetEntry* target) {
    if (target) {
        if (const std::optional<RecentAlbumTarget> used = album.findTarget(target->fingerprint))
            return used->useCount;
    }
    return album.totalUseCount();
}

} // namespace recentalbumorder

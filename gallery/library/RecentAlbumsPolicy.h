#pragma once

#include "gallery/library/RecentAlbum.h"
#include "gallery/library/RecentAlbumTarget.h"

#include <QList>
#include <QString>
#include <optional>

// How the recent albums are kept small and in order. A device is a target's fingerprint; every target
// without one is this computer, one device. Pinned albums are never trimmed and never count.
class RecentAlbumsPolicy {
public:
    // Each device keeps its newest `maxEntries` (clamped to 5..100) unpinned albums: an unpinned album
    // loses the targets of the devices it dropped out of, and goes when it has none left. Sorted.
    static QList<RecentAlbum> trimRecents(const QList<RecentAlbum>& albums, int maxEntries);
    // Pinned first, then the newest use, then the newest creation, then the id in character order.
    static void sortRecents(QList<RecentAlbum>& albums);
    // Albums of one selection hash become one, in the place of the first: the album of `preferredId`
    // when it is one of them, else the first, with the targets of both merged.
    static QList<RecentAlbum> mergeDuplicateAlbums(const QList<RecentAlbum>& albums,
                                                   const std::optional<QString>& preferredId = std::nullopt);
    // One target per device, its uses added; the later use names the device (the earlier target on
    // equal times). Newest use first.
    static QList<RecentAlbumTarget> mergeTargets(const QList<RecentAlbumTarget>& first,
                                                 const QList<RecentAlbumTarget>& second);
    // Newest use first; equal times keep their order.
    static void sortTargets(QList<RecentAlbumTarget>& targets);
};

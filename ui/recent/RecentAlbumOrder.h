#pragma once

#include "gallery/library/RecentAlbum.h"
#include "ui/recent/RecentTargetEntry.h"

#include <QList>
#include <cstdint>

// Which recent albums the tab shows for its filter, in which order, and their use as the filter sees it.
// `target` is the chosen device, none for all albums.
namespace recentalbumorder {

// The albums shown on the chosen device (all without one): pinned first, then the latest use, newest
// first, then the id in character order.
QList<RecentAlbum> shown(const QList<RecentAlbum>& albums, const RecentTargetEntry* target);
// The last use on the chosen device, else the latest of all.
MicrosTimestamp lastUse(const RecentAlbum& album, const RecentTargetEntry* target);
// The uses on the chosen device, else those on every device.
std::int64_t useCount(const RecentAlbum& album, const RecentTargetEntry* target);

} // namespace recentalbumorder

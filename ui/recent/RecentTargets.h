#pragma once

#include "gallery/library/RecentAlbum.h"
#include "network/favorites/FavoriteList.h"
#include "ui/recent/RecentTargetEntry.h"
#include "ui/recent/RecentTargetSelection.h"

#include <QList>
#include <QString>

// The recent tab's filter: the devices its albums were shown on, and which of them is chosen.
namespace recenttargets {

// Every device of the albums' targets once, in the albums' order and each album's target order, named
// and typed by its favourite when there is one (its edited name first), else as the target recorded it;
// the favourites among them come first, in the favourites' order; this computer, when it was used, last
// with `thisDeviceLabel` and this computer's type.
QList<RecentTargetEntry> entries(const QList<RecentAlbum>& albums, const FavoriteList& favorites,
                                 const QString& thisDeviceLabel);

struct Restored {
    // The chosen entry, or -1 for all albums.
    int index = -1;
    // What is stored again.
    RecentTargetSelection stored;

    bool operator==(const Restored&) const = default;
};

// The stored filter applied to the entries as they are now: the device is found again by its
// fingerprint; a single entry is chosen by itself, and a filter chosen that way falls back to all once
// a second device turns up; a device that is gone falls back to all.
Restored restore(const RecentTargetSelection& stored, const QList<RecentTargetEntry>& entries);

// A chip picked by the user: the entry at `index`, or all albums for an index outside the entries.
RecentTargetSelection picked(int index, const QList<RecentTargetEntry>& entries);

// A target's name as the cards and chips show it: this computer's label, the favourite's name (its edited
// one first), else the name the target recorded.
QString targetName(const RecentAlbumTarget& target, const FavoriteList& favorites,
                   const QString& thisDeviceLabel);
// The names of all the album's targets in their order: one name alone, several as the first and the
// number of the others ("Kitchen + 2").
QString devicesLabel(const RecentAlbum& album, const FavoriteList& favorites, const QString& thisDeviceLabel);

} // namespace recenttargets

/*
 * Turns the targets recorded in the albums into the list of filter entries, and carries the chosen
 * filter across changes of that list. Entries are matched by fingerprint, with an absent
 * fingerprint standing for this computer. The stored choice is applied to a fresh list by restore,
 * while picked makes a new choice from a chip's index. The functions keep no state, so the caller
 * holds the selection between calls.
 */
#include "ui/recent/RecentTargets.h"

#include "i18n/CurrentTexts.h"

#include <QSet>
#include <algorithm>

namespace recenttargets {

namespace {

// Points into the caller's list, so the result is good only while that list is unchanged; null
// when no favourite matches.
const FavoriteDevice* favoriteOf(const FavoriteList& favorites, const QString& fingerprint) {
    const auto found = std::find_if(favorites.begin(), favorites.end(), [&](const FavoriteDevice& favorite) {
        return favorite.fingerprint == fingerprint;
    });
    return found == favorites.end() ? nullptr : &*found;
}

// Comparing optionals lets an absent fingerprint match this computer's entry.
qsizetype indexOf(const QList<RecentTargetEntry>& entries, const std::optional<QString>& fingerprint) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const RecentTargetEntry& entry) {
        return entry.fingerprint == fingerprint;
    });
    return found == entries.end() ? -1 : found - entries.begin();
}

} // namespace

QList<RecentTargetEntry> entries(const QList<RecentAlbum>& albums, const FavoriteList& favorites,
                                 const QString& thisDeviceLabel) {
    QList<RecentTargetEntry> found;
    bool thisComputerUsed = false;
    for (const RecentAlbum& album : albums) {
        for (const RecentAlbumTarget& target : album.targets) {
            if (!target.fingerprint) {
                // Only remembered here, so that its entry can be added once, after all the others.
                thisComputerUsed = true;
                continue;
            }
            if (indexOf(found, target.fingerprint) >= 0)
                continue;
            const FavoriteDevice* favorite = favoriteOf(favorites, *target.fingerprint);
            found.append({target.fingerprint, favorite ? favorite->displayName() : target.alias,
                          favorite ? favorite->deviceType : target.deviceType});
        }
    }
    QList<RecentTargetEntry> ordered;
    // Positions in found already copied to ordered. For found [A, B, C] and favourites [C, A], the
    // result is C, A, then B from the loop below.
    QSet<qsizetype> moved;
    for (const FavoriteDevice& favorite : favorites) {
        const qsizetype at = indexOf(found, favorite.fingerprint);
        // A second favourite of the same fingerprint finds the entry moved already.
        if (at < 0 || moved.contains(at))
            continue;
        ordered.append(found[at]);
        moved.insert(at);
    }
    for (qsizetype at = 0; at < found.size(); ++at) {
        if (!moved.contains(at))
            ordered.append(found[at]);
    }
    // The type of the computer this runs on, so that its chip shows a computer.
    if (thisComputerUsed)
        ordered.append({std::nullopt, thisDeviceLabel, DeviceType::Linux});
    return ordered;
}

Restored restore(const RecentTargetSelection& stored, const QList<RecentTargetEntry>& entries) {
    const auto count = static_cast<int>(entries.size());
    int index = -1;
    // With stored {0, 1, A} and entries now [A, B], the index stays -1, so all albums show.
    if (!(stored.count == 1 && count > 1)) {
        index = stored.index;
        // An absent fingerprint alone is ambiguous; the index tells this computer (0 or more) from
        // no filter (-1). Stored {1, 3, B} against [B, C] becomes index 0.
        if (index >= 0)
            index = static_cast<int>(indexOf(entries, stored.fingerprint));
    }
    // Also reached when the stored device is gone and one other is left.
    if (count == 1 && index == -1)
        index = 0;
    if (index >= 0 && index < count)
        return {index, {index, count, entries[index].fingerprint}};
    return {-1, {-1, 0, std::nullopt}};
}

RecentTargetSelection picked(int index, const QList<RecentTargetEntry>& entries) {
    const auto count = static_cast<int>(entries.size());
    if (index >= 0 && index < count)
        return {index, count, entries[index].fingerprint};
    return {-1, count, std::nullopt};
}

QString targetName(const RecentAlbumTarget& target, const FavoriteList& favorites,
                   const QString& thisDeviceLabel) {
    if (!target.fingerprint)
        return thisDeviceLabel;
    const FavoriteDevice* favorite = favoriteOf(favorites, *target.fingerprint);
    return favorite ? favorite->displayName() : target.alias;
}

QString devicesLabel(const RecentAlbum& album, const FavoriteList& favorites,
                     const QString& thisDeviceLabel) {
    if (album.targets.isEmpty())
        return {};
    const QString first = targetName(album.targets.front(), favorites, thisDeviceLabel);
    if (album.targets.size() == 1)
        return first;
    // Three targets give the first name and 2.
    return currentTexts().recent().titleWithMore(first, album.targets.size() - 1);
}

} // namespace recenttargets

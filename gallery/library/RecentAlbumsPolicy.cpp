/*
 * Trims, sorts and merges recent albums and their targets, keeping no state between calls.
 * Trimming and merging return new lists, while sorting rewrites the list it is given. Trimming and
 * target merging both tell devices apart by deviceKey, so they agree on what one device is.
 * Trimming sorts its result, but merging albums leaves them in order of first appearance, so a
 * caller that needs them sorted has to sort afterwards.
 */
#include "gallery/library/RecentAlbumsPolicy.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Targets of this computer have no fingerprint and share one group; a fingerprint never starts with ":".
QString deviceKey(const RecentAlbumTarget& target) {
    return target.fingerprint ? *target.fingerprint : QStringLiteral(":this");
}

// The list in a stable order of `before`. The elements are copied into place rather than swapped, which
// also keeps GCC's optional<QString> moves out of the sort.
template <class T, class Before> void sortStably(QList<T>& list, Before before) {
    std::vector<qsizetype> order(static_cast<size_t>(list.size()));
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = static_cast<qsizetype>(index);
    // Only the indexes are sorted, by the elements they stand for, while the list stays as it is
    // until the end: for the values 3, 1, 2 in rising order they become 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&list, &before](qsizetype a, qsizetype b) { return before(list[a], list[b]); });
    QList<T> sorted;
    sorted.reserve(list.size());
    for (const qsizetype index : order)
        sorted.append(list[index]);
    list = std::move(sorted);
}

} // namespace

QList<RecentAlbum> RecentAlbumsPolicy::trimRecents(const QList<RecentAlbum>& albums, int maxEntries) {
    // A limit of 0 still keeps 5 albums per device, and one of 1000 keeps 100.
    const qsizetype limit = std::clamp(maxEntries, 5, 100);
    struct Use {
        qsizetype album;
        std::int64_t lastUsed;
    };
    QHash<QString, std::vector<Use>> groups;
    for (qsizetype index = 0; index < albums.size(); ++index) {
        if (albums[index].pinned)
            continue;
        for (const RecentAlbumTarget& target : albums[index].targets)
            groups[deviceKey(target)].push_back(Use{index, target.lastUsedAt.microsSinceEpoch()});
    }
    // Pairs of album index and device, since an album may drop out on one device and stay on
    // another: with a limit of 5, an album that is sixth on one device and second on another loses
    // only its target on the first.
    QSet<std::pair<qsizetype, QString>> dropped;
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        std::vector<Use>& uses = group.value();
        // On equal times the album that comes earlier in the given list ranks higher, as the uses
        // were collected in list order.
        std::stable_sort(uses.begin(), uses.end(),
                         [](const Use& a, const Use& b) { return a.lastUsed > b.lastUsed; });
        for (size_t rank = static_cast<size_t>(limit); rank < uses.size(); ++rank)
            dropped.insert({uses[rank].album, group.key()});
    }
    QList<RecentAlbum> kept;
    for (qsizetype index = 0; index < albums.size(); ++index) {
        const RecentAlbum& album = albums[index];
        if (album.pinned) {
            kept.append(album);
            continue;
        }
        QList<RecentAlbumTarget> targets;
        for (const RecentAlbumTarget& target : album.targets) {
            if (!dropped.contains({index, deviceKey(target)}))
                targets.append(target);
        }
        if (targets.isEmpty())
            continue;
        kept.append(targets.size() == album.targets.size() ? album : album.withTargets(std::move(targets)));
    }
    // Losing a target can make an album's latest use older, so the order is settled only after the
    // trimming.
    sortRecents(kept);
    return kept;
}

void RecentAlbumsPolicy::sortRecents(QList<RecentAlbum>& albums) {
    sortStably(albums, [](const RecentAlbum& a, const RecentAlbum& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        const std::int64_t aUsed = a.lastUsedAt().microsSinceEpoch();
        const std::int64_t bUsed = b.lastUsedAt().microsSinceEpoch();
        if (aUsed != bUsed)
            return aUsed > bUsed;
        if (a.createdAt.microsSinceEpoch() != b.createdAt.microsSinceEpoch())
            return a.createdAt.microsSinceEpoch() > b.createdAt.microsSinceEpoch();
        // Settles what equal times leave open, so that albums with different ids come out in the
        // same order whatever order they came in.
        return a.id < b.id;
    });
}

QList<RecentAlbum> RecentAlbumsPolicy::mergeDuplicateAlbums(const QList<RecentAlbum>& albums,
                                                            const std::optional<QString>& preferredId) {
    QList<RecentAlbum> merged;
    QHash<QString, qsizetype> placeOfHash;
    for (const RecentAlbum& current : albums) {
        const auto seen = placeOfHash.constFind(current.selectionHash);
        if (seen == placeOfHash.constEnd()) {
            placeOfHash.insert(current.selectionHash, merged.size());
            merged.append(current);
            continue;
        }
        // A copy, so that the earlier album stays whole while its place in the list is written
        // over below.
        const RecentAlbum earlier = merged[*seen];
        // Once the preferred album holds the place, later duplicates with other ids lose to it as
        // the earlier one, so it wins wherever it stands in the list.
        const bool currentWins = preferredId && current.id == *preferredId;
        const RecentAlbum& winner = currentWins ? current : earlier;
        const RecentAlbum& other = currentWins ? earlier : current;
        // The winner keeps its id, titles, pin and creation time; of the other album only the
        // targets live on.
        merged[*seen] = winner.withTargets(mergeTargets(winner.targets, other.targets));
    }
    return merged;
}

QList<RecentAlbumTarget> RecentAlbumsPolicy::mergeTargets(const QList<RecentAlbumTarget>& first,
                                                          const QList<RecentAlbumTarget>& second) {
    QList<RecentAlbumTarget> merged;
    QHash<QString, qsizetype> placeOfDevice;
    for (const QList<RecentAlbumTarget>* list : {&first, &second}) {
        for (const RecentAlbumTarget& target : *list) {
            const QString device = deviceKey(target);
            const auto seen = placeOfDevice.constFind(device);
            if (seen == placeOfDevice.constEnd()) {
                placeOfDevice.insert(device, merged.size());
                merged.append(target);
                continue;
            }
            const RecentAlbumTarget& existing = merged[*seen];
            // With 3 uses up to time 10 in the existing target and 2 uses up to time 20 in the new
            // one, the result has the new one's alias, type and time, and 5 uses.
            const bool later = target.lastUsedAt.microsSinceEpoch() > existing.lastUsedAt.microsSinceEpoch();
            const std::int64_t uses = RecentAlbumTarget::addUseCounts(existing.useCount, target.useCount);
            merged[*seen] = (later ? target : existing).withUseCount(uses);
        }
    }
    // Until here the targets stand in order of first appearance, and a later use merged into an
    // early place may have upset newest first.
    sortTargets(merged);
    return merged;
}

void RecentAlbumsPolicy::sortTargets(QList<RecentAlbumTarget>& targets) {
    sortStably(targets, [](const RecentAlbumTarget& a, const RecentAlbumTarget& b) {
        return a.lastUsedAt.microsSinceEpoch() > b.lastUsedAt.microsSinceEpoch();
    });
}

/*
 * Holds the entries in a list from oldest to newest, with a hash of iterators into it, so that
 * finding and moving an entry need no walk. List iterators survive a splice, which keeps the hash
 * right. bytes_ is the sum of the sizes held.
 */
#include "gallery/rendition/AssetBytesCache.h"

#include <algorithm>

// Negative limits become 0, and a limit of 0 entries keeps nothing.
AssetBytesCache::AssetBytesCache(int entryLimit, qint64 byteLimit)
    : entryLimit_(std::max(0, entryLimit))
    , byteLimit_(std::max<qint64>(0, byteLimit)) {}

std::optional<QByteArray> AssetBytesCache::find(const QString& key) {
    const auto found = index_.constFind(key);
    if (found == index_.constEnd())
        return std::nullopt;
    entries_.splice(entries_.end(), entries_, *found);
    return entries_.back().second;
}

void AssetBytesCache::insert(const QString& key, QByteArray bytes) {
    if (const auto found = index_.constFind(key); found != index_.constEnd())
        erase(*found);
    bytes_ += bytes.size();
    entries_.emplace_back(key, std::move(bytes));
    index_.insert(key, std::prev(entries_.end()));
    while (!entries_.empty() && (static_cast<int>(entries_.size()) > entryLimit_ || bytes_ > byteLimit_))
        erase(entries_.begin());
}

bool AssetBytesCache::insertIfRoom(const QString& key, QByteArray bytes) {
    const auto found = index_.constFind(key);
    const bool replaces = found != index_.constEnd();
    const qint64 freed = replaces ? (*found)->second.size() : 0;
    // With 120 entries and a limit of 120, a new key is refused, while a held one counts 120 - 1 +
    // 1 and needs only the bytes to fit.
    if (entryCount() - (replaces ? 1 : 0) + 1 > entryLimit_ || bytes_ - freed + bytes.size() > byteLimit_)
        return false;
    insert(key, std::move(bytes));
    return true;
}

void AssetBytesCache::clear() {
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void AssetBytesCache::erase(Entries::iterator entry) {
    // Size and key are read before the node that owns them goes.
    bytes_ -= entry->second.size();
    index_.remove(entry->first);
    entries_.erase(entry);
}

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <list>
#include <optional>
#include <utility>

// The memory layer of renditions and fetched assets: key → bytes in the order of last use, at most
// 120 entries and 100,663,296 bytes; the least recently used entries are dropped first.
class AssetBytesCache {
public:
    static constexpr int entryLimit = 120;
    static constexpr qint64 byteLimit = 100'663'296;

    AssetBytesCache() = default;
    AssetBytesCache(int entryLimit, qint64 byteLimit);

    // The bytes under `key`, which becomes the newest entry; none when it is not held.
    std::optional<QByteArray> find(const QString& key);
    bool contains(const QString& key) const { return index_.contains(key); }
    // Puts `bytes` last (replacing what `key` held), then drops the oldest entries while over a limit,
    // so bytes larger than the byte limit are not kept at all.
    void insert(const QString& key, QByteArray bytes);
    // Puts `bytes` last only when they fit beside what is held without dropping anything (replacing
    // what `key` held counts as room); whether they were put. For renditions read from disk: a show
    // larger than this layer would otherwise push out, hit by hit, the very entries it asks for next.
    bool insertIfRoom(const QString& key, QByteArray bytes);
    void clear();

    int entryCount() const { return static_cast<int>(entries_.size()); }
    qint64 byteCount() const { return bytes_; }

private:
    using Entries = std::list<std::pair<QString, QByteArray>>;

    void erase(Entries::iterator entry);

    int entryLimit_ = entryLimit;
    qint64 byteLimit_ = byteLimit;
    qint64 bytes_ = 0;
    // Oldest first.
    Entries entries_;
    QHash<QString, Entries::iterator> index_;
};

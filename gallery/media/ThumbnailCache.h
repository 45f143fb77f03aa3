#pragma once

#include "core/async/Completion.h"
#include "core/async/Lifetime.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/media/ThumbnailSource.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The program's thumbnails, shared by every view: JPEG bytes with their size, so that a view can lay
// out before it decodes. Bounded by count and by bytes, least recently used first to go; a thumbnail of
// a larger edge serves smaller requests. At most 6 thumbnails are made at a time, in the order asked
// for, and equal requests share one making.
class ThumbnailCache {
public:
    struct Entry {
        QByteArray bytes;
        int width = 0;
        int height = 0;
        int edge = 0;

        bool operator==(const Entry&) const = default;
    };

    static constexpr qsizetype entryLimit = 384;
    static constexpr qint64 byteLimit = 100'663'296;
    static constexpr int loadLimit = 6;
    static constexpr qsizetype prefetchCount = 32;

    explicit ThumbnailCache(std::shared_ptr<ThumbnailSource> source);

    // The item's thumbnail, now the most recently used; none when there is none.
    std::optional<Entry> lookup(const GalleryItem& item);
    // A cached thumbnail of at least that edge at once, else one made for it; none when the photo
    // cannot be reached. A none or a failure is not kept, so the next request tries again.
    QCoro::Task<std::optional<Entry>> load(GalleryItem item, int edge);
    // Loads the first items one after another, failures ignored, until a newer prefetch starts or the
    // view cancels it.
    QCoro::Task<> prefetch(QList<GalleryItem> items, int edge);
    void cancelPrefetch() { ++prefetchGeneration_; }

    qsizetype size() const { return static_cast<qsizetype>(order_.size()); }
    qint64 totalBytes() const { return totalBytes_; }
    int runningLoads() const { return running_; }

private:
    struct SharedLoad {
        Completion done;
        std::optional<Entry> entry;
        std::exception_ptr failure;
    };
    struct Cached {
        Entry entry;
        std::list<QString>::iterator place;
    };

    QCoro::Task<> runLoad(QString loadKey, GalleryItem item, int edge, std::shared_ptr<SharedLoad> load);
    QCoro::Task<std::optional<Entry>> decodeAndStore(GalleryItem item, int edge);
    void store(const QString& key, Entry entry);
    void evict();
    QCoro::Task<> enterGate();
    void leaveGate();

    std::shared_ptr<ThumbnailSource> source_;
    QHash<QString, Cached> entries_;
    // Item keys, least recently used first.
    std::list<QString> order_;
    qint64 totalBytes_ = 0;
    // The loads running or waiting for the gate, by item key and edge; the oldest forgotten beyond the
    // entry limit. A finished load leaves: its thumbnail is in the cache, bounded with it.
    QHash<QString, std::shared_ptr<SharedLoad>> loads_;
    std::deque<QString> loadOrder_;
    int running_ = 0;
    std::deque<std::shared_ptr<Completion>> waiting_;
    std::uint64_t prefetchGeneration_ = 0;
    Lifetime lifetime_;
};

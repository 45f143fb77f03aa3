/*
 * Serves thumbnails from memory or has the source make them behind a gate that limits how many run
 * at once. A load asks the cache first, then joins a making under way for the same item and edge,
 * or starts one, whose result is stored before its waiters resume. entries_, order_ and
 * totalBytes_ describe the same set and must change together. The cache may be gone when the
 * source answers, so a lifetime guard is asked before the result is stored.
 */
#include "gallery/media/ThumbnailCache.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <stdexcept>

namespace {

// The size from the image's header alone; the reader and its buffer go before the next thumbnail.
QSize imageSize(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The reader reports the size before the turn: a file of 256 by 192 marked as turned by a
    // quarter is shown as 192 by 256.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

} // namespace

ThumbnailCache::ThumbnailCache(std::shared_ptr<ThumbnailSource> source)
    : source_(std::move(source)) {}

std::optional<ThumbnailCache::Entry> ThumbnailCache::lookup(const GalleryItem& item) {
    const auto found = entries_.find(item.key());
    if (found == entries_.end())
        return std::nullopt;
    // Splicing moves the node without invalidating iterators, so the stored place stays right.
    order_.splice(order_.end(), order_, found->place);
    return found->entry;
}

QCoro::Task<std::optional<ThumbnailCache::Entry>> ThumbnailCache::load(GalleryItem item, int edge) {
    if (std::optional<Entry> cached = lookup(item); cached && cached->edge >= edge)
        co_return cached;
    const QString loadKey = item.key() + QLatin1Char(':') + QString::number(edge);
    std::shared_ptr<SharedLoad> shared = loads_.value(loadKey);
    if (shared) {
        std::erase(loadOrder_, loadKey);
        loadOrder_.push_back(loadKey);
    } else {
        shared = std::make_shared<SharedLoad>();
        loads_.insert(loadKey, shared);
        loadOrder_.push_back(loadKey);
        // Forgetting a load does not stop it: its coroutine and waiters hold it themselves. An
        // equal request after that starts a second making.
        while (static_cast<qsizetype>(loadOrder_.size()) > entryLimit) {
            loads_.remove(loadOrder_.front());
            loadOrder_.pop_front();
        }
        // Entered in the table before it starts, since a load that finishes without suspending
        // takes itself out again.
        runLoad(loadKey, std::move(item), edge, shared);
    }
    co_await shared->done.wait();
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    std::optional<Entry> entry = shared->entry;
    co_return entry;
}

QCoro::Task<> ThumbnailCache::runLoad(QString loadKey, GalleryItem item, int edge,
                                      std::shared_ptr<SharedLoad> load) {
    const Lifetime::Guard alive = lifetime_.guard();
    QCoro::Task<> entering = enterGate();
    co_await std::move(entering);
    try {
        QCoro::Task<std::optional<Entry>> making = decodeAndStore(std::move(item), edge);
        load->entry = co_await std::move(making);
    } catch (...) {
        // Kept for the waiters rather than thrown here, as the gate must still be left and the
        // load completed.
        load->failure = std::current_exception();
    }
    if (alive.alive()) {
        leaveGate();
        // A forgotten load may find a newer one under its key, which must stay.
        if (loads_.value(loadKey) == load) {
            loads_.remove(loadKey);
            std::erase(loadOrder_, loadKey);
        }
    }
    // Comes last, so that a waiter who asks again finds this load gone from the table. It also
    // runs when the cache is gone, or the waiters would never resume.
    load->done.complete();
}

QCoro::Task<> ThumbnailCache::enterGate() {
    if (running_ < loadLimit) {
        ++running_;
        co_return;
    }
    const auto turn = std::make_shared<Completion>();
    waiting_.push_back(turn);
    // running_ is not raised after the wait, because leaveGate hands the place over without
    // lowering it: with 6 running and one waiting, it stays 6.
    co_await turn->wait();
}

// The place of a finished load goes straight to the first waiter, so the limit holds at every moment.
void ThumbnailCache::leaveGate() {
    if (waiting_.empty()) {
        --running_;
        return;
    }
    const std::shared_ptr<Completion> next = waiting_.front();
    waiting_.pop_front();
    next->complete();
}

QCoro::Task<std::optional<ThumbnailCache::Entry>> ThumbnailCache::decodeAndStore(GalleryItem item, int edge) {
    const Lifetime::Guard alive = lifetime_.guard();
    // Held here so that the source outlives the call even if the cache does not.
    const std::shared_ptr<ThumbnailSource> source = source_;
    QCoro::Task<std::optional<QByteArray>> making = source->itemThumbnailBytes(item, edge);
    const std::optional<QByteArray> bytes = co_await std::move(making);
    if (!bytes)
        co_return std::nullopt;
    const QSize size = imageSize(*bytes);
    if (!size.isValid())
        throw std::runtime_error("The thumbnail cannot be decoded");
    // The edge is the one asked for, not the picture's: a photo 100 px wide made for 256 then
    // serves requests up to 256 instead of being made again.
    Entry entry{*bytes, size.width(), size.height(), edge};
    if (alive.alive())
        store(item.key(), entry);
    co_return entry;
}

void ThumbnailCache::store(const QString& key, Entry entry) {
    if (const auto found = entries_.find(key); found != entries_.end()) {
        totalBytes_ -= found->entry.bytes.size();
        // A larger thumbnail already kept serves this request's edge too.
        if (found->entry.edge > entry.edge)
            entry = found->entry;
        order_.erase(found->place);
        entries_.erase(found);
    }
    totalBytes_ += entry.bytes.size();
    order_.push_back(key);
    entries_.insert(key, Cached{std::move(entry), std::prev(order_.end())});
    evict();
}

// The newest entry is not spared: one larger than the byte limit pushes out the others and then
// goes itself.
void ThumbnailCache::evict() {
    while (!order_.empty() && (entries_.size() > entryLimit || totalBytes_ > byteLimit)) {
        const auto oldest = entries_.find(order_.front());
        totalBytes_ -= oldest->entry.bytes.size();
        entries_.erase(oldest);
        order_.pop_front();
    }
}

QCoro::Task<> ThumbnailCache::prefetch(QList<GalleryItem> items, int edge) {
    const Lifetime::Guard alive = lifetime_.guard();
    // A newer prefetch or a cancel changes the number, and this one stops before its next item;
    // the load under way still finishes.
    const std::uint64_t generation = ++prefetchGeneration_;
    for (qsizetype index = 0; index < std::min(items.size(), prefetchCount); ++index) {
        if (!alive.alive() || prefetchGeneration_ != generation)
            co_return;
        try {
            QCoro::Task<std::optional<Entry>> loading = load(items[index], edge);
            co_await std::move(loading);
        } catch (...) {
            // A photo that cannot be shown now; the view asks again when it shows it.
        }
    }
}

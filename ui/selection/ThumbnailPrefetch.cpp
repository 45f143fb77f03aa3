/*
 * Hands a view's upcoming photos to the thumbnail cache, one pass through the event loop later.
 * The stored signature ties the steps together: show() sets it and queues start(), which goes on
 * only if that signature is still the current one.
 */
#include "ui/selection/ThumbnailPrefetch.h"

#include "core/async/EventBoundary.h"
#include "gallery/media/ThumbnailCache.h"

#include <QStringList>
#include <QTimer>

ThumbnailPrefetch::ThumbnailPrefetch(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

QString ThumbnailPrefetch::signatureOf(const QList<GalleryItem>& items, int pixels) {
    QStringList keys;
    keys.reserve(items.size());
    for (const GalleryItem& item : items)
        keys.append(item.key());
    return QString::number(pixels) + QLatin1Char(':') + keys.join(QLatin1Char('|'));
}

void ThumbnailPrefetch::show(const QList<GalleryItem>& items, int pixels) {
    shown_ = true;
    QString signature = signatureOf(items, pixels);
    if (signature == signature_)
        return;
    signature_ = signature;
    // After the frame that shows the view: the visible thumbnails are asked for first.
    QTimer::singleShot(0, this, [this, signature = std::move(signature), items, pixels]() mutable {
        start(std::move(signature), std::move(items), pixels);
    });
}

void ThumbnailPrefetch::hide() {
    if (!shown_)
        return;
    shown_ = false;
    // With the signature gone, the same set shown again counts as new in show() and is warmed
    // again.
    signature_.clear();
    dependencies_.thumbnails->cancelPrefetch();
}

void ThumbnailPrefetch::start(QString signature, QList<GalleryItem> items, int pixels) {
    // Of two sets shown before the event loop runs, the first finds the second's signature here
    // and stops. An empty list starts nothing.
    if (!shown_ || signature != signature_ || items.isEmpty())
        return;
    runGuarded(dependencies_.thumbnails->prefetch(std::move(items), pixels),
               Logger(QStringLiteral("ShowTab")), QStringLiteral("Prefetching thumbnails failed"));
}

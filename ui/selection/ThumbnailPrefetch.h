#pragma once

#include "gallery/library/GalleryItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class ThumbnailCache;

// Warms the thumbnail cache for the photos just past what a view shows, so that the next batch appears
// at once. A view hands it what comes next whenever that may have changed; only a new set starts a run,
// after the current frame and only while still shown, and a newer run (of any view) supersedes it.
class ThumbnailPrefetch : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<ThumbnailCache> thumbnails;
    };

    explicit ThumbnailPrefetch(Dependencies dependencies, QObject* parent = nullptr);

    // The items to warm at that decode size; the same set as the last one does nothing.
    void show(const QList<GalleryItem>& items, int pixels);
    // The view left: a run not yet started never starts, and a running one stops.
    void hide();

    // "<pixels>:" and the item keys joined by "|".
    static QString signatureOf(const QList<GalleryItem>& items, int pixels);
    const QString& signature() const { return signature_; }

private:
    void start(QString signature, QList<GalleryItem> items, int pixels);

    Dependencies dependencies_;
    QString signature_;
    bool shown_ = false;
};

#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/library/RecentAlbum.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class GalleryAvailability;

// What the recent tab's cards show of their albums' availability: how many photos are gone (the badge)
// and the first photos still there (the collage). The answers come from the availability checks' kept
// results, shared by every card that asks within their minute; a card asks only while it is in view.
class RecentCardChecks : public QObject {
    Q_OBJECT
public:
    struct Known {
        // None while the first count runs, and after a failed one.
        std::optional<qsizetype> unavailable;
        // None while the first check runs; empty after a failed one.
        std::optional<QList<GalleryItem>> preview;
    };

    explicit RecentCardChecks(std::shared_ptr<GalleryAvailability> availability, QObject* parent = nullptr);

    // Asks again for the album's answers: the kept ones while they are fresh, else new checks. What is
    // known of the same photos stays shown meanwhile; an album whose photos changed starts from nothing.
    void look(const RecentAlbum& album);
    // What is known of the album's photos as they are now.
    Known knownFor(const RecentAlbum& album) const;
    // Forgets the albums that are gone.
    void keepOnly(const QSet<QString>& albumIds);

signals:
    // An answer for that album came in.
    void changed(const QString& albumId);

private:
    struct Entry {
        // The photos the answers are for (the album's selection hash).
        QString photos;
        Known known;
        bool counting = false;
        bool previewing = false;
    };

    QCoro::Task<> count(RecentAlbum album);
    QCoro::Task<> preview(RecentAlbum album);
    // The entry of the album, still for these photos.
    Entry* entryFor(const QString& albumId, const QString& photos);

    std::shared_ptr<GalleryAvailability> availability_;
    QHash<QString, Entry> entries_;
    Lifetime lifetime_;
};

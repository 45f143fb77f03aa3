#pragma once

#include "gallery/library/GalleryItem.h"
#include "gallery/session/PresentationState.h"
#include "gallery/session/SessionItemRef.h"
#include "ui/kit/KeyedListModel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One thumbnail of a slideshow's strip, at its place in the play order.
struct SlideshowStripRow {
    // The item's key or the incoming picture's id; a place whose order entry names no item the page has
    // gets a key of its own and shows the placeholder.
    QString key;
    // A local item's key, for its thumbnail.
    QString itemKey;
    // An incoming picture's thumbnail from the "gallery" provider.
    QString thumbnailSource;
};

// The strip's thumbnails in play order, for a local show or the source's remote control (their items)
// and for an incoming show (its pictures' ids). Rows move with a new order and grow as an incoming
// list arrives; the current position is the strip's own business.
class SlideshowStripModel : public KeyedListModel<SlideshowStripRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the slideshow's pages")
public:
    enum Role { ItemKeyRole = Qt::UserRole + 1, ThumbnailSourceRole };

    explicit SlideshowStripModel(QObject* parent = nullptr);

    void showItems(const QList<GalleryItem>& items, const PresentationState& order);
    void showPictures(const QString& sessionId, const QList<SessionItemRef>& pictures,
                      const PresentationState& order);

    // The "gallery" provider's URL of an incoming picture.
    static QString sessionPictureSource(const QString& sessionId, const QString& variant,
                                        const QString& pictureId);

private:
    // Rebuilt only when the list or its order changed, not on every move of the show: remembers this
    // one and answers whether it is the one shown.
    bool sameOrderAs(int count, const PresentationState& order);

    int shownCount_ = -1;
    bool shownShuffle_ = false;
    QList<int> shownOrder_;
};

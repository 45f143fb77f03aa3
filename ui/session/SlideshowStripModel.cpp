/*
 * Fills the strip with one row per position, in play order, from either gallery items or a
 * session's pictures. Both ways first ask sameOrderAs(), which skips the rebuild when count and
 * order are those last shown, then build the rows through the same template with their own way of
 * making a row.
 */
#include "ui/session/SlideshowStripModel.h"

#include "ui/session/SlideOrder.h"

#include <QUrl>
#include <algorithm>

namespace {

template <class Key>
QList<SlideshowStripRow> rowsInOrder(int count, const PresentationState& order, const Key& rowOf) {
    QList<SlideshowStripRow> rows;
    rows.reserve(count);
    for (int position = 0; position < count; ++position) {
        const std::optional<int> index = SlideOrder::itemIndex(order, position, count);
        // The position is part of the key, so that several positions without an item still get
        // different keys. The row holds its place, which keeps row numbers equal to positions.
        rows.append(index ? rowOf(*index)
                          : SlideshowStripRow{QStringLiteral("\nmissing:%1").arg(position), {}, {}});
    }
    return rows;
}

} // namespace

SlideshowStripModel::SlideshowStripModel(QObject* parent)
    : KeyedListModel(&SlideshowStripRow::key,
                     {field<&SlideshowStripRow::itemKey>(ItemKeyRole, "itemKey"),
                      field<&SlideshowStripRow::thumbnailSource>(ThumbnailSourceRole, "thumbnailSource")},
                     parent) {}

void SlideshowStripModel::showItems(const QList<GalleryItem>& items, const PresentationState& order) {
    const int count = int(items.size());
    if (sameOrderAs(count, order))
        return;
    setRecords(rowsInOrder(count, order, [&items](int index) {
        const QString key = items.at(index).key();
        return SlideshowStripRow{key, key, {}};
    }));
}

void SlideshowStripModel::showPictures(const QString& sessionId, const QList<SessionItemRef>& pictures,
                                       const PresentationState& order) {
    const int count = int(pictures.size());
    if (sameOrderAs(count, order))
        return;
    setRecords(rowsInOrder(count, order, [&](int index) {
        const QString& id = pictures.at(index).id;
        return SlideshowStripRow{id, {}, sessionPictureSource(sessionId, QStringLiteral("thumbnail"), id)};
    }));
}

QString SlideshowStripModel::sessionPictureSource(const QString& sessionId, const QString& variant,
                                                  const QString& pictureId) {
    // Encoding keeps a slash in an id from splitting the path: "a/b" becomes "a%2Fb". All three
    // values must go in with one call, as a further call would take the "%2" of such an id for a
    // place to fill.
    return QStringLiteral("image://gallery/session/%1/%2/%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(sessionId)), variant,
             QString::fromLatin1(QUrl::toPercentEncoding(pictureId)));
}

// Also remembers the new count and order when they differ, so a caller that gets false must set
// the records: the next call with the same values answers true.
bool SlideshowStripModel::sameOrderAs(int count, const PresentationState& order) {
    // Unshuffled, the play order counts as empty, so a change to it alone rebuilds nothing.
    const QList<int> shownOrder = order.shuffle ? order.shuffleOrder : QList<int>();
    // Element by element: Qt 6.4 compares an emptied list with an unallocated one through memcmp of a
    // null pointer.
    if (count == shownCount_ && order.shuffle == shownShuffle_ &&
        std::equal(shownOrder.begin(), shownOrder.end(), shownOrder_.begin(), shownOrder_.end()))
        return true;
    shownCount_ = count;
    shownShuffle_ = order.shuffle;
    shownOrder_ = shownOrder;
    return false;
}

#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "gallery/library/GalleryItem.h"
#include "ui/preview/PreviewModel.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

class DialogHost;
class GalleryItemAccess;
class GalleryLibraryNotifier;
class PageNavigator;
class PhotoInfo;
class ThumbnailCache;

// The photo preview: the working selection as it was when the preview opened, one photo at a time, with
// paging, zoom, the keys, the file information and the removal of the shown photo from the selection.
// Its own list only shrinks, so paging goes on while the library changes.
class PhotoPreviewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each opened preview")
    Q_PROPERTY(QAbstractItemModel* photos READ photos CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // "3 / 12" for the third of twelve photos.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    // The shown photo is zoomed in: it neither pages nor swipes away.
    Q_PROPERTY(bool zoomed READ zoomed NOTIFY changed)
    // The large picture's longer edge for the screen the view reports.
    Q_PROPERTY(int displayEdge READ displayEdge NOTIFY changed)
    // The photo the preview opened on, and where its thumbnail was in the window (empty when unknown):
    // it grows from there into the page.
    Q_PROPERTY(QString openingKey READ openingKey CONSTANT)
    Q_PROPERTY(QRectF openingRect READ openingRect CONSTANT)

public:
    struct Dependencies {
        // The stack the preview is pushed on and pops itself from.
        std::shared_ptr<PageNavigator> pages;
        // Where a removal goes.
        std::shared_ptr<GalleryLibraryNotifier> library;
        // The file information sheet.
        std::shared_ptr<DialogHost> dialogs;
        // The file behind a photo, for its details.
        std::shared_ptr<GalleryItemAccess> access;
        // The cached thumbnails, whose sizes give the pages' shapes before the large pictures come.
        std::shared_ptr<ThumbnailCache> thumbnails;
    };

    PhotoPreviewController(Dependencies dependencies, QList<GalleryItem> items, int initialIndex,
                           QRectF openingRect, QObject* parent = nullptr);
    // An open file information sheet closes with the preview.
    ~PhotoPreviewController() override;

    // Opens the preview on `items` at `index`, grown from `from`; completes when it has been closed.
    static QCoro::Task<> openPhotoPreview(Dependencies dependencies, QList<GalleryItem> items, int index,
                                          QRectF from);

    QAbstractItemModel* photos() { return &rows_; }
    const QList<GalleryItem>& items() const { return items_; }
    int index() const { return index_; }
    int count() const { return int(items_.size()); }
    QString title() const;
    bool hasPrevious() const { return index_ > 0; }
    bool hasNext() const { return index_ < count() - 1; }
    bool zoomed() const { return zoomed_; }
    int displayEdge() const { return displayEdge_; }
    QString openingKey() const { return openingKey_; }
    QRectF openingRect() const { return openingRect_; }

    // The preview shows under this page id from now on.
    void showOn(int pageId) { pageId_ = pageId; }

    Q_INVOKABLE void setScreen(double width, double height, double pixelRatio);
    // The pager shows another page; a zoomed photo counts as unzoomed from then on.
    Q_INVOKABLE void pageChanged(int index);
    // The zoom frame's scale after a gesture: above 1 (or not a number) the photo is zoomed.
    Q_INVOKABLE void scaleChanged(double scale);
    // Ease to the neighbour; nothing at either end.
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    // Takes the shown photo out of the working selection and out of the preview, which closes when it
    // was the only one and otherwise shows the photo now at that place (the new last one at the end).
    Q_INVOKABLE void removeCurrent();
    Q_INVOKABLE void openFileInfo();
    Q_INVOKABLE void close();
    // The preview's keys: arrows page, Delete removes, Ctrl+I (Cmd+I) shows the file information,
    // Escape and Backspace close. False for any other key.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    // Whether a vertical swipe of `offset` closes a page of `height`: more than a tenth of it.
    Q_INVOKABLE static bool swipeDismisses(double offset, double height);

signals:
    void changed();
    // The pager moves to `index`, eased or at once.
    void pageRequested(int index, bool animated);

private:
    void updateRows();
    QCoro::Task<> showFileInfo(GalleryItem item);

    Dependencies dependencies_;
    QList<GalleryItem> items_;
    int index_ = 0;
    bool zoomed_ = false;
    int displayEdge_;
    QString openingKey_;
    QRectF openingRect_;
    int pageId_ = 0;
    PreviewModel rows_;
    QPointer<PhotoInfo> info_;
    int infoSheetId_ = 0;
};

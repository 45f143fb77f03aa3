#pragma once

#include "gallery/library/GalleryItem.h"
#include "ui/selection/SelectionLayout.h"
#include "ui/selection/SelectionModel.h"
#include "ui/selection/ThumbnailPrefetch.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class GalleryLibraryNotifier;
class PhotoImport;
class ThumbnailCache;

// The working-selection card of the show tab: how many photos are picked, the collapsed strip, the
// expanded list or grid and their batches, and the buttons that add, clear, remove, reorder and open
// photos. Every change goes to the gallery library, which keeps the selection; the card keeps only its
// view state (expanded, grid or list, how many batches), which lives as long as the show tab.
class SelectionPanelController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The show tab has the selection panel's controller")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(bool gridView READ gridView NOTIFY changed)
    Q_PROPERTY(int rows READ rows NOTIFY changed)
    // The panel card's inner width and the collapsed strip's width, as the view lays them out.
    Q_PROPERTY(double cardWidth READ cardWidth WRITE setCardWidth NOTIFY changed)
    Q_PROPERTY(double stripWidth READ stripWidth WRITE setStripWidth NOTIFY changed)
    // The screen's device pixel ratio: the prefetched thumbnails' decode size.
    Q_PROPERTY(double pixelRatio READ pixelRatio WRITE setPixelRatio NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY changed)
    // "+n more ≫" for the hidden count.
    Q_PROPERTY(QString moreLink READ moreLink NOTIFY changed)
    Q_PROPERTY(bool stripOverflow READ stripOverflow NOTIFY changed)
    // "+n more" for the photos past the strip.
    Q_PROPERTY(QString stripMore READ stripMore NOTIFY changed)
    // The photos of the collapsed strip, and those of the expanded list's or grid's batches (kept while
    // the card collapses, so that the body closes over what it showed).
    Q_PROPERTY(QAbstractItemModel* stripItems READ stripItems CONSTANT)
    Q_PROPERTY(QAbstractItemModel* bodyItems READ bodyItems CONSTANT)

public:
    struct Dependencies {
        // The working selection and every change to it.
        std::shared_ptr<GalleryLibraryNotifier> library;
        // The add action: the file panel, then the merge.
        std::shared_ptr<PhotoImport> photoImport;
        // Warmed for the next batch.
        std::shared_ptr<ThumbnailCache> thumbnails;
        // Opens the preview on the whole selection at `index`, growing out of `from` (window coordinates;
        // empty when unknown).
        std::function<void(QList<GalleryItem> items, int index, QRectF from)> openPreview;
    };

    explicit SelectionPanelController(Dependencies dependencies, QObject* parent = nullptr);

    int count() const { return int(items_.size()); }
    QString title() const;
    bool expanded() const { return expanded_; }
    bool gridView() const { return gridView_; }
    int rows() const { return rows_; }
    double cardWidth() const { return cardWidth_; }
    void setCardWidth(double width);
    double stripWidth() const { return stripWidth_; }
    void setStripWidth(double width);
    double pixelRatio() const { return pixelRatio_; }
    void setPixelRatio(double ratio);
    int columns() const { return SelectionLayout::gridColumns(cardWidth_); }
    int hiddenCount() const;
    QString moreLink() const;
    bool stripOverflow() const { return strip().overflow; }
    QString stripMore() const;
    QAbstractItemModel* stripItems() { return &strip_; }
    QAbstractItemModel* bodyItems() { return &body_; }
    const SelectionModel& stripModel() const { return strip_; }
    const SelectionModel& bodyModel() const { return body_; }

    // Expanding starts again at one batch.
    Q_INVOKABLE void setExpanded(bool expanded);
    Q_INVOKABLE void toggleExpanded() { setExpanded(!expanded_); }
    Q_INVOKABLE void setGridView(bool gridView);
    Q_INVOKABLE void toggleGridView() { setGridView(!gridView_); }
    // The "+n more" link: one more batch.
    Q_INVOKABLE void showMoreRows();

    // Picks files and appends them; an empty card that was expanded collapses first.
    Q_INVOKABLE void add();
    // Empties the selection at once and collapses the card.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void removeAt(int position);
    // A list row dragged from `from` and dropped at position `to`.
    Q_INVOKABLE void moveInList(int from, int to);
    // A grid tile dragged from `from` and dropped on the cell at `target`.
    Q_INVOKABLE void dropOnGridCell(int from, int target);
    // A tap on a thumbnail of the list or grid, whose box on the window is given.
    Q_INVOKABLE void openPreview(int position, double x, double y, double width, double height);

signals:
    void changed();

private:
    void onLibraryChanged();
    void update();
    SelectionLayout::Strip strip() const { return SelectionLayout::strip(stripWidth_, count()); }
    // The batches of the list or the grid, as many as `rows` asks for.
    int bodyCount() const;
    QList<SelectionRow> firstRows(int count) const;
    void prefetchNextBatch(int shown);

    Dependencies dependencies_;
    QList<GalleryItem> items_;
    bool expanded_ = false;
    bool gridView_ = false;
    int rows_ = 1;
    double cardWidth_ = 0;
    double stripWidth_ = 0;
    double pixelRatio_ = 1;
    SelectionModel strip_;
    SelectionModel body_;
    ThumbnailPrefetch prefetch_;
};

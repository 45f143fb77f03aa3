/*
 * Keeps a copy of the library's working selection and derives two row models from it, one for the
 * strip and one for the list or grid, along with the toolbar's texts and counts. View settings and
 * library changes store their new value and go through update(), which refills the models, adjusts
 * the prefetch and signals the change. Edits go the other way: they only call the library, and
 * items_ is replaced when the library reports its new state.
 */
#include "ui/selection/SelectionPanelController.h"

#include "core/async/EventBoundary.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/PhotoImport.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

#include <algorithm>
#include <cmath>

// prefetch_ is built from dependencies_, so dependencies_ has to be declared before it.
SelectionPanelController::SelectionPanelController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , prefetch_({.thumbnails = dependencies_.thumbnails}) {
    connect(dependencies_.library.get(), &Notifier::changed, this,
            &SelectionPanelController::onLibraryChanged);
    // The rows hold no translated text, so a language change only needs the signal, not a refill
    // of the models.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &SelectionPanelController::changed);
    // The connection above reports later changes only; the selection that already exists is read
    // here.
    items_ = dependencies_.library->state().workingSelection;
    update();
}

QString SelectionPanelController::title() const {
    return currentTexts().gallery().photosSelected(count());
}

int SelectionPanelController::hiddenCount() const {
    // Takes the same rows_ and columns() as bodyCount(), so the link's number is what the body
    // leaves out.
    return SelectionLayout::hiddenCount(count(), expanded_, gridView_, rows_, columns());
}

QString SelectionPanelController::moreLink() const {
    return currentTexts().show().moreLink(hiddenCount());
}

QString SelectionPanelController::stripMore() const {
    return currentTexts().show().moreCount(strip().overflowCount);
}

void SelectionPanelController::setCardWidth(double width) {
    // A layout may send the same width again; returning early spares a refill of both models. The
    // other measured values are guarded likewise.
    if (width == cardWidth_)
        return;
    cardWidth_ = width;
    update();
}

void SelectionPanelController::setStripWidth(double width) {
    if (width == stripWidth_)
        return;
    stripWidth_ = width;
    update();
}

void SelectionPanelController::setPixelRatio(double ratio) {
    if (ratio == pixelRatio_)
        return;
    pixelRatio_ = ratio;
    update();
}

void SelectionPanelController::setExpanded(bool expanded) {
    // There is no check for an unchanged value here, so expanding an already expanded panel also
    // goes back to the first batch.
    if (expanded)
        rows_ = 1;
    expanded_ = expanded;
    update();
}

void SelectionPanelController::setGridView(bool gridView) {
    if (gridView == gridView_)
        return;
    // rows_ carries over between the views and counts batches, not rows: 3 batches are 15 list
    // rows, or 6 grid rows.
    gridView_ = gridView;
    update();
}

void SelectionPanelController::showMoreRows() {
    ++rows_;
    update();
}

void SelectionPanelController::add() {
    // Collapses an empty panel first, so photos added now appear in the strip.
    if (items_.isEmpty() && expanded_)
        setExpanded(false);
    runGuarded(dependencies_.photoImport->addPhotos(), Logger(QStringLiteral("ShowTab")),
               QStringLiteral("Adding photos failed"));
}

void SelectionPanelController::clear() {
    dependencies_.library->setWorkingSelection({});
    if (expanded_)
        setExpanded(false);
}

void SelectionPanelController::removeAt(int position) {
    dependencies_.library->removeWorkingSelectionAt(position);
}

void SelectionPanelController::moveInList(int from, int to) {
    if (from == to)
        return;
    dependencies_.library->reorderWorkingSelection(from, SelectionLayout::listReorderTarget(from, to));
}

void SelectionPanelController::dropOnGridCell(int from, int target) {
    if (from == target)
        return;
    dependencies_.library->reorderWorkingSelection(from, SelectionLayout::gridReorderTarget(from, target));
}

void SelectionPanelController::openPreview(int position, double x, double y, double width, double height) {
    // Guards against a position that no longer exists, for instance after a removal. The preview
    // callback is optional.
    if (position < 0 || position >= count() || !dependencies_.openPreview)
        return;
    // The preview gets the whole selection, not just the rows shown; position fits it because the
    // models start at the first photo.
    dependencies_.openPreview(items_, position, QRectF(x, y, width, height));
}

void SelectionPanelController::onLibraryChanged() {
    const QList<GalleryItem>& selection = dependencies_.library->state().workingSelection;
    // A change elsewhere in the library's state leaves the selection equal and needs no refill.
    if (selection == items_)
        return;
    items_ = selection;
    update();
}

int SelectionPanelController::bodyCount() const {
    return gridView_ ? SelectionLayout::visibleInGrid(count(), rows_, columns())
                     : SelectionLayout::visibleInList(count(), rows_);
}

// The count must not exceed the selection's size, because the loop indexes items_ unchecked;
// bodyCount() ensures this by its cap at count().
QList<SelectionRow> SelectionPanelController::firstRows(int count) const {
    QList<SelectionRow> rows;
    rows.reserve(count);
    for (int position = 0; position < count; ++position) {
        const GalleryItem& item = items_[position];
        rows.append({item.key(), item.displayName, item.sourceAlbumName.value_or(QString()), position});
    }
    return rows;
}

void SelectionPanelController::update() {
    strip_.setRecords(firstRows(strip().shown));
    const int body = bodyCount();
    body_.setRecords(firstRows(body));
    prefetchNextBatch(body);
    // Sent last, so that whoever reacts finds the models already matching the new counts.
    emit changed();
}

// The list warms the next up to 5 photos at its thumbnail size, the grid the next two rows at its own.
void SelectionPanelController::prefetchNextBatch(int shown) {
    // A collapsed panel has no next batch to scroll to, so any earlier prefetch is withdrawn.
    if (!expanded_ || items_.isEmpty()) {
        prefetch_.hide();
        return;
    }
    const int next = gridView_ ? SelectionLayout::gridBatchRows * columns() : SelectionLayout::listBatch;
    // With 12 photos and 10 shown in the list, the end is 12 rather than 15 and 2 photos are
    // warmed. When everything is shown the range is empty, not negative.
    const int end = std::min(count(), shown + next);
    const double edge = gridView_ ? SelectionLayout::gridEdge : SelectionLayout::listEdge;
    prefetch_.show(items_.mid(shown, end - shown), SelectionLayout::decodePixels(pixelRatio_, edge));
}

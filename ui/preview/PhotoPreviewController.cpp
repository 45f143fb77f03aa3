/*
 * Runs a photo preview over its own copy of an item list, with items_, index_ and zoomed_ as the
 * shared state and changed() announcing updates to it. Paging takes a round trip: previous() and
 * next() only emit pageRequested, and index_ moves once the view answers with pageChanged(). A
 * removal instead sets index_ itself and then asks the pager to follow. openPhotoPreview() must
 * open the page before it can hand over the page id, which close() and the request after a removal
 * depend on. File details come from a coroutine that fills a PhotoInfo after its sheet has opened.
 */
#include "ui/preview/PhotoPreviewController.h"

#include "core/async/EventBoundary.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/media/ThumbnailCache.h"
#include "i18n/CurrentTexts.h"
#include "i18n/ToolkitLocale.h"
#include "ui/kit/DateTimeText.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/ViewNames.h"
#include "ui/preview/PhotoDetailsText.h"
#include "ui/preview/PhotoInfo.h"
#include "ui/preview/PreviewDisplayEdge.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// The capture time, else the modification time, in local time as the language writes it.
QString photoTimeText(const GalleryItem& item) {
    const std::optional<MicrosTimestamp> moment = item.takenAt ? item.takenAt : item.modifiedAt;
    if (!moment)
        return {};
    return dateTimeText(QDateTime::fromMSecsSinceEpoch(moment->millisSinceEpoch()),
                        toolkitLocale(currentLocale()));
}

} // namespace

// Members initialise in declaration order, so items_ is filled before index_ and openingKey_ read
// it. An empty list gets index 0 separately, because std::clamp needs a low bound no higher than
// the high one. Index 15 in a list of 12 becomes 11.
PhotoPreviewController::PhotoPreviewController(Dependencies dependencies, QList<GalleryItem> items,
                                               int initialIndex, QRectF openingRect, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , items_(std::move(items))
    , index_(items_.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(items_.size()) - 1))
    , displayEdge_(previewDisplayEdge(0, 0, 1))
    , openingKey_(items_.isEmpty() ? QString() : items_[index_].key())
    , openingRect_(openingRect) {
    updateRows();
}

PhotoPreviewController::~PhotoPreviewController() {
    // 0 means that no sheet was opened. The id is not reset afterwards, so dismiss can also
    // receive the id of an earlier sheet.
    if (infoSheetId_ != 0 && dependencies_.dialogs)
        dependencies_.dialogs->dismiss(infoSheetId_);
}

QCoro::Task<> PhotoPreviewController::openPhotoPreview(Dependencies dependencies, QList<GalleryItem> items,
                                                       int index, QRectF from) {
    if (items.isEmpty())
        co_return;
    // Copied before dependencies is moved from; the coroutine also needs the navigator after that,
    // to wait for the page's result.
    const std::shared_ptr<PageNavigator> pages = dependencies.pages;
    auto controller =
        std::make_shared<PhotoPreviewController>(std::move(dependencies), std::move(items), index, from);
    const int pageId = pages->openWithController(ViewName::photoPreviewPage, controller);
    controller->showOn(pageId);
    QCoro::Task<PageNavigator::PageResult> closed = pages->resultOf(pageId);
    co_await std::move(closed);
}

QString PhotoPreviewController::title() const {
    return QString::number(index_ + 1) + QStringLiteral(" / ") + QString::number(count());
}

void PhotoPreviewController::setScreen(double width, double height, double pixelRatio) {
    const int edge = previewDisplayEdge(width, height, pixelRatio);
    // Many window sizes share one edge: at ratio 1, shorter sides of 800 and 1000 both give 1280,
    // and nothing is signalled.
    if (edge == displayEdge_)
        return;
    displayEdge_ = edge;
    emit changed();
}

void PhotoPreviewController::pageChanged(int index) {
    // The current index is still accepted while zoomed, since the call then has the zoom to clear.
    if (index < 0 || index >= count() || (index == index_ && !zoomed_))
        return;
    zoomed_ = false;
    index_ = index;
    emit changed();
}

void PhotoPreviewController::scaleChanged(double scale) {
    // NaN fails every ordered comparison, so it needs its own test to count as zoomed.
    const bool zoomed = std::isnan(scale) || scale > 1;
    if (zoomed == zoomed_)
        return;
    zoomed_ = zoomed;
    emit changed();
}

void PhotoPreviewController::previous() {
    if (hasPrevious())
        emit pageRequested(index_ - 1, true);
}

void PhotoPreviewController::next() {
    if (hasNext())
        emit pageRequested(index_ + 1, true);
}

void PhotoPreviewController::removeCurrent() {
    if (items_.isEmpty())
        return;
    // Must come before removeAt, which puts another photo at index_ or leaves index_ past the end.
    dependencies_.library->removeFromWorkingSelection(items_[index_]);
    // The only photo stays in items_ while the page closes, so index_ and the title remain valid.
    if (items_.size() == 1) {
        close();
        return;
    }
    items_.removeAt(index_);
    // Removing the photo at 4 of five leaves index 3, the new last one; removing the one at 2
    // keeps index 2, now the former fourth photo.
    index_ = std::min(index_, int(items_.size()) - 1);
    zoomed_ = false;
    updateRows();
    emit changed();
    // Once the pager has laid out the shorter list, and only while the preview is still shown.
    QTimer::singleShot(0, this, [this] {
        // The timer's context object is this, so a destroyed controller gets no call. index_ is
        // read when the timer fires and so includes any later change.
        if (dependencies_.pages->isCurrent(pageId_))
            emit pageRequested(index_, false);
    });
}

void PhotoPreviewController::openFileInfo() {
    if (items_.isEmpty())
        return;
    // The item is copied into the coroutine's parameter, so removing the photo during the read
    // does not affect it.
    runGuarded(showFileInfo(items_[index_]), Logger(QStringLiteral("ShowTab")),
               QStringLiteral("Showing the file information failed"));
}

QCoro::Task<> PhotoPreviewController::showFileInfo(GalleryItem item) {
    // The sheet binds to the information while it is open, and shortly after as it fades out: it stays
    // with the preview until the next sheet replaces it.
    if (info_)
        info_->deleteLater();
    // The preview owns the object as its parent. The local QPointer turns null if a newer sheet
    // replaces it or the preview is destroyed during the read.
    const QPointer<PhotoInfo> info = new PhotoInfo(item.displayName, photoTimeText(item), this);
    info_ = info;
    const std::shared_ptr<DialogHost> dialogs = dependencies_.dialogs;
    const int sheetId =
        dialogs->open(ViewName::photoInfoSheet, {{QStringLiteral("info"), QVariant::fromValue(info.data())}});
    infoSheetId_ = sheetId;
    // The item may be moved only here, after its name and time were taken for the sheet.
    QCoro::Task<QString> reading = photoDetailsText(dependencies_.access, std::move(item));
    const QString details = co_await std::move(reading);
    // The controller itself may be gone after the wait, so only locals are used from here on.
    if (info)
        info->setDetails(details);
}

void PhotoPreviewController::close() {
    dependencies_.pages->pop(pageId_);
}

// True means that the key belongs to the preview, even if it had no effect, as with Left on the
// first photo.
bool PhotoPreviewController::handleKey(int key, int modifiers) {
    switch (key) {
    case Qt::Key_Left:
        previous();
        return true;
    case Qt::Key_Right:
        next();
        return true;
    case Qt::Key_Delete:
        removeCurrent();
        return true;
    case Qt::Key_I:
        if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) == 0)
            return false;
        openFileInfo();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        close();
        return true;
    default:
        return false;
    }
}

bool PhotoPreviewController::swipeDismisses(double offset, double height) {
    // At a height of 800 an offset of 81 or -81 closes the page and 80 does not; a height of 0
    // never does.
    return height > 0 && std::abs(offset) > 0.1 * height;
}

// Rebuilds every row from items_ with the thumbnails cached at this moment. One cached later
// changes no shape until a removal calls this again. A 320 × 240 thumbnail gives 1.33; a missing
// or zero-sized one gives 1.
void PhotoPreviewController::updateRows() {
    QList<PreviewRow> rows;
    rows.reserve(items_.size());
    for (const GalleryItem& item : items_) {
        double aspectRatio = 1;
        if (dependencies_.thumbnails) {
            if (const std::optional<ThumbnailCache::Entry> thumbnail = dependencies_.thumbnails->lookup(item);
                thumbnail && thumbnail->width > 0 && thumbnail->height > 0)
                aspectRatio = double(thumbnail->width) / thumbnail->height;
        }
        rows.append({item.key(), item.displayName, aspectRatio});
    }
    rows_.setRecords(std::move(rows));
}

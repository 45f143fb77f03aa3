/*
 * Turns the library's recent albums, the favorite devices and the stored filter into chip and
 * album rows, and carries out what the user does with them. `rebuild` derives everything from the
 * sources; `updateRows` only refills the album rows from what `rebuild` left in `shown_`, the
 * selection, the busy marks and the card checks. User actions either change the selection directly
 * or start a coroutine. A coroutine that touches the page after a wait first asks a lifetime guard
 * whether the page still exists, and works on its own copy of the dependencies.
 */
#include "ui/recent/RecentTabPageController.h"

#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "gallery/library/GalleryAvailability.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "i18n/ToolkitLocale.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "ui/kit/DeviceTypeIcon.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/SnackBars.h"
#include "ui/recent/ChipLabel.h"
#include "ui/recent/LastUsedText.h"
#include "ui/recent/RecentAlbumOrder.h"
#include "ui/recent/RecentGridColumns.h"
#include "ui/recent/RecentTabLogger.h"
#include "ui/recent/RecentTargetSelectionNotifier.h"
#include "ui/recent/RecentTargets.h"
#include "ui/tabs/HomeTabNotifier.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

QDateTime localTimeOf(const MicrosTimestamp& moment) {
    return QDateTime::fromMSecsSinceEpoch(moment.millisSinceEpoch());
}

QStringList keysOf(const QList<GalleryItem>& items) {
    QStringList keys;
    keys.reserve(items.size());
    for (const GalleryItem& item : items)
        keys.append(item.key());
    return keys;
}

QSet<QString> setOf(const QStringList& ids) {
    return QSet<QString>(ids.begin(), ids.end());
}

} // namespace

RecentTabPageController::RecentTabPageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , checks_(dependencies_.availability) {
    // Set before the final `rebuild`, and compared in the handler below so that switches between
    // other tabs do nothing.
    state_.tabCurrent = dependencies_.homeTab->state() == HomeTab::Recent;
    // Without a QGuiApplication there is no application state to follow, and `applicationActive_`
    // keeps its initial value.
    if (const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        applicationActive_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &RecentTabPageController::applicationStateChanged);
    }
    connect(dependencies_.library.get(), &Notifier::changed, this, [this] { rebuild(true); });
    // Favorites affect labels and chips, not whether photos exist, so this asks for no new
    // availability checks. A language change is treated the same way.
    connect(dependencies_.favorites.get(), &Notifier::changed, this, [this] { rebuild(false); });
    connect(dependencies_.homeTab.get(), &Notifier::changed, this, [this] {
        const bool current = dependencies_.homeTab->state() == HomeTab::Recent;
        if (current == state_.tabCurrent)
            return;
        state_.tabCurrent = current;
        // Shown again: the cards in view check what may have changed while it was away.
        if (current)
            rebuild(true);
    });
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, [this] { rebuild(false); });
    // An answer changes neither the chips nor which albums are shown, so refilling the rows is
    // enough.
    connect(&checks_, &RecentCardChecks::changed, this, &RecentTabPageController::updateRows);
    tick_ = dependencies_.clock->createTimer(this);
    connect(tick_.get(), &ClockTimer::timeout, this, [this] {
        // Ticks go on while the tab is hidden or the application inactive, but then they do no
        // work.
        if (state_.tabCurrent && applicationActive_)
            rebuild(true);
        // Restarted after the checks this tick started, so that the next tick comes no sooner than their
        // results' minute ends.
        startTick();
    });
    startTick();
    rebuild(false);
}

// A page that goes away in selection mode reports its end, since the callback last heard `true`.
RecentTabPageController::~RecentTabPageController() {
    if (state_.selectionMode && dependencies_.onSelectionModeChanged)
        dependencies_.onSelectionModeChanged(false);
}

void RecentTabPageController::startTick() {
    tick_->start(refreshInterval);
}

int RecentTabPageController::gridColumns(double width, int zoom) {
    return recentGridColumns(width, zoom);
}

QString RecentTabPageController::thisDeviceLabel() const {
    return currentTexts().devices().thisDevice();
}

// Null when no device is picked (-1) or the index is out of range. The pointer leads into
// `entries_`, so it must not be kept across a `rebuild`, which replaces that list.
const RecentTargetEntry* RecentTabPageController::selectedEntry() const {
    if (state_.selectedTarget < 0 || state_.selectedTarget >= entries_.size())
        return nullptr;
    return &entries_[state_.selectedTarget];
}

// Searches the whole library, whatever the filter shows, and returns a copy that a coroutine can
// hold while the library changes.
std::optional<RecentAlbum> RecentTabPageController::libraryAlbum(const QString& albumId) const {
    for (const RecentAlbum& album : dependencies_.library->state().recentAlbums) {
        if (album.id == albumId)
            return album;
    }
    return std::nullopt;
}

// Unlike `libraryAlbum`, this finds an album only if it passes the current filter.
std::optional<RecentAlbum> RecentTabPageController::shownAlbum(const QString& albumId) const {
    for (const RecentAlbum& album : shown_) {
        if (album.id == albumId)
            return album;
    }
    return std::nullopt;
}

// The order matters: the entries come first, the stored filter is resolved to an index among them,
// and only then can the shown albums be chosen and the selection be cut down to them. With
// `recheck`, cards in view are looked at again once the rows are filled.
void RecentTabPageController::rebuild(bool recheck) {
    const GalleryLibraryState& library = dependencies_.library->state();
    loaded_ = library.loaded;
    QSet<QString> ids;
    for (const RecentAlbum& album : library.recentAlbums)
        ids.insert(album.id);
    checks_.keepOnly(ids);
    entries_ =
        recenttargets::entries(library.recentAlbums, dependencies_.favorites->state(), thisDeviceLabel());
    const recenttargets::Restored restored =
        recenttargets::restore(dependencies_.targetSelection->state(), entries_);
    // Written back so that the stored filter agrees with the index that `restore` settled on.
    dependencies_.targetSelection->store(restored.stored);
    state_.selectedTarget = restored.index;
    shown_ = recentalbumorder::shown(library.recentAlbums, selectedEntry());
    QStringList kept;
    // Ids that are gone or filtered out leave the selection, so later actions work only on albums
    // the user can see. Selection mode itself stays as it is, even if nothing remains selected.
    for (const QString& id : std::as_const(state_.selectedIds)) {
        if (shownAlbum(id))
            kept.append(id);
    }
    state_.selectedIds = kept;

    QList<RecentChipRow> chips;
    // With exactly one entry there is nothing to choose between, so the first chip is left out. No
    // entries give one chip, one entry gives one, and three entries give four.
    if (entries_.isEmpty() || entries_.size() >= 2) {
        const QString label =
            entries_.isEmpty() ? currentTexts().gallery().albums() : currentTexts().common().all();
        chips.append({QStringLiteral("all"), -1, chipLabel(label), QString(), state_.selectedTarget < 0});
    }
    for (qsizetype index = 0; index < entries_.size(); ++index) {
        const RecentTargetEntry& entry = entries_[index];
        // The index is the position in `entries_`, which `pickChip` later hands back to
        // `recenttargets::picked`. An entry without a fingerprint stands for this device.
        chips.append({entry.fingerprint.value_or(QStringLiteral("this-device")), static_cast<int>(index),
                      chipLabel(entry.label), deviceTypeIconName(entry.deviceType),
                      index == state_.selectedTarget});
    }
    chips_.setRecords(chips);
    updateRows();
    if (recheck)
        lookAtCardsInView();
    // Emitted last, so that listeners find the state and both models already in agreement.
    emit changed();
}

// Builds all the rows anew and leaves it to `setRecords` to take them over. It does not emit the
// page's `changed`; methods that alter the selection do so after calling it.
void RecentTabPageController::updateRows() {
    const TextCatalog texts = currentTexts();
    const QLocale locale = toolkitLocale(currentLocale());
    // Taken from the injected clock, not the system's, and turned into a local date to match
    // `localTimeOf`.
    const QDate today = QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           dependencies_.clock->wallNow().time_since_epoch())
                                                           .count())
                            .date();
    const RecentTargetEntry* target = selectedEntry();
    const FavoriteList& favorites = dependencies_.favorites->state();
    const QString thisDevice = thisDeviceLabel();
    const QSet<QString> selected = setOf(state_.selectedIds);
    QList<RecentAlbumRow> rows;
    rows.reserve(shown_.size());
    for (const RecentAlbum& album : std::as_const(shown_)) {
        RecentAlbumRow row;
        row.albumId = album.id;
        row.title = album.shownTitle();
        const QString lastUsed =
            lastUsedText(localTimeOf(recentalbumorder::lastUse(album, target)), today, locale);
        // With a device picked, the row shows only the last use; otherwise the album's devices are
        // named before it.
        row.detail = target ? lastUsed
                            : recenttargets::devicesLabel(album, favorites, thisDevice) +
                                  QStringLiteral(" • ") + lastUsed;
        row.photoCount = static_cast<int>(album.orderedItems.size());
        const std::int64_t uses = recentalbumorder::useCount(album, target);
        row.useCount = QString::number(uses);
        row.photoCountTip = texts.recent().photoCount(album.orderedItems.size());
        row.useCountTip = texts.recent().usedTimes(uses);
        row.pinned = album.pinned;
        row.selected = selected.contains(album.id);
        row.busy = state_.opening.contains(album.id);
        const RecentCardChecks::Known known = checks_.knownFor(album);
        // -1 tells the card that the count is unknown, as opposed to 0 for nothing missing. A
        // known 3 stays 3, and a count beyond the int range is held at its maximum.
        row.unavailableCount =
            known.unavailable
                ? static_cast<int>(std::min<qsizetype>(*known.unavailable, std::numeric_limits<int>::max()))
                : -1;
        // Kept apart from the keys because an empty key list is also a valid answer: ready without
        // keys means the check ended with no photos to show.
        row.previewReady = known.preview.has_value();
        row.previewKeys = keysOf(known.preview.value_or(QList<GalleryItem>()));
        rows.append(std::move(row));
    }
    albums_.setRecords(rows);
}

// `inView_` is kept while the tab is hidden, so coming back can check those cards without their
// being reported again.
void RecentTabPageController::lookAtCardsInView() {
    if (!state_.tabCurrent)
        return;
    for (const RecentAlbum& album : std::as_const(shown_)) {
        if (inView_.contains(album.id))
            checks_.look(album);
    }
}

bool RecentTabPageController::allSelectedPinned() const {
    // Without this, `all_of` would be true for an empty selection, as no album would contradict
    // it.
    if (state_.selectedIds.isEmpty())
        return false;
    const QSet<QString> selected = setOf(state_.selectedIds);
    return std::all_of(shown_.begin(), shown_.end(), [&](const RecentAlbum& album) {
        // Unselected albums pass whatever their pin. With A pinned and B not, selecting A gives
        // true, and selecting both gives false.
        return !selected.contains(album.id) || album.pinned;
    });
}

// The callback hears only real changes, so callers may set the mode without checking it first.
void RecentTabPageController::setSelectionMode(bool on) {
    if (on == state_.selectionMode)
        return;
    state_.selectionMode = on;
    if (dependencies_.onSelectionModeChanged)
        dependencies_.onSelectionModeChanged(on);
}

// A selection belongs to the albums shown under the old filter, so it is dropped before the filter
// changes. `rebuild` then refreshes the rows and emits `changed`.
void RecentTabPageController::pickChip(int index) {
    if (state_.selectionMode) {
        state_.selectedIds.clear();
        setSelectionMode(false);
    }
    dependencies_.targetSelection->store(recenttargets::picked(index, entries_));
    rebuild(true);
}

// Starts the mode with nothing selected yet; `toggleAlbum`, in contrast, turns it on together with
// a first album.
void RecentTabPageController::enterSelectionMode() {
    if (shown_.isEmpty())
        return;
    setSelectionMode(true);
    updateRows();
    emit changed();
}

void RecentTabPageController::leaveSelectionMode() {
    state_.selectedIds.clear();
    setSelectionMode(false);
    updateRows();
    emit changed();
}

void RecentTabPageController::tapAlbum(const QString& albumId) {
    // An album being opened ignores taps, in selection mode too.
    if (state_.opening.contains(albumId))
        return;
    if (state_.selectionMode) {
        toggleAlbum(albumId);
        return;
    }
    runGuarded(openAlbum(albumId), recentTabLogger(), QStringLiteral("Opening the album failed"));
}

// Also the way into selection mode, since `toggleAlbum` turns it on.
void RecentTabPageController::longPressAlbum(const QString& albumId) {
    if (!state_.opening.contains(albumId))
        toggleAlbum(albumId);
}

// Selecting the first album starts selection mode and deselecting the last one ends it. With only
// A selected, toggling A empties the list and leaves the mode; toggling B instead gives A, B.
void RecentTabPageController::toggleAlbum(const QString& albumId) {
    if (!shownAlbum(albumId))
        return;
    setSelectionMode(true);
    // `removeOne` returns false when the id was not selected, and then it is added.
    if (!state_.selectedIds.removeOne(albumId))
        state_.selectedIds.append(albumId);
    if (state_.selectedIds.isEmpty())
        setSelectionMode(false);
    updateRows();
    emit changed();
}

void RecentTabPageController::selectAll() {
    state_.selectedIds.clear();
    for (const RecentAlbum& album : std::as_const(shown_))
        state_.selectedIds.append(album.id);
    updateRows();
    emit changed();
}

// With A, B and C shown and A selected, the result is B and C. With all three selected nothing
// would remain, so selection mode ends instead.
void RecentTabPageController::invertSelection() {
    const QSet<QString> selected = setOf(state_.selectedIds);
    QStringList inverted;
    for (const RecentAlbum& album : std::as_const(shown_)) {
        if (!selected.contains(album.id))
            inverted.append(album.id);
    }
    if (inverted.isEmpty()) {
        leaveSelectionMode();
        return;
    }
    state_.selectedIds = inverted;
    updateRows();
    emit changed();
}

// The coroutine reads the selection as it starts, before its first wait.
void RecentTabPageController::openSelection() {
    runGuarded(openSelectedAlbums(), recentTabLogger(), QStringLiteral("Opening the selection failed"));
}

void RecentTabPageController::pinSelection() {
    runGuarded(pinSelectedAlbums(), recentTabLogger(), QStringLiteral("Pinning the selection failed"));
}

void RecentTabPageController::deleteSelection() {
    runGuarded(confirmDeleteSelection(), recentTabLogger(), QStringLiteral("Deleting the selection failed"));
}

void RecentTabPageController::togglePin(const QString& albumId) {
    runGuarded(setAlbumPinned(albumId), recentTabLogger(), QStringLiteral("Pinning the album failed"));
}

void RecentTabPageController::rename(const QString& albumId) {
    runGuarded(renameAlbum(albumId), recentTabLogger(), QStringLiteral("Renaming the album failed"));
}

void RecentTabPageController::deleteAlbum(const QString& albumId) {
    runGuarded(confirmDeleteAlbum(albumId), recentTabLogger(), QStringLiteral("Deleting the album failed"));
}

void RecentTabPageController::removeUnavailable(const QString& albumId) {
    runGuarded(removeUnavailablePhotos(albumId), recentTabLogger(),
               QStringLiteral("Removing unavailable photos failed"));
}

void RecentTabPageController::cardShown(const QString& albumId) {
    // Recorded even while the tab is hidden; the `rebuild` on its return then looks at the card.
    inView_.insert(albumId);
    if (!state_.tabCurrent)
        return;
    if (const std::optional<RecentAlbum> album = shownAlbum(albumId))
        checks_.look(*album);
}

void RecentTabPageController::cardHidden(const QString& albumId) {
    inView_.remove(albumId);
}

// Moves between two inactive states, such as inactive to hidden, change nothing here.
void RecentTabPageController::applicationStateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (active == applicationActive_)
        return;
    applicationActive_ = active;
    if (!active)
        return;
    // After every direct receiver of the change, among them the checks that empty their kept results.
    QTimer::singleShot(0, this, [this] {
        // The tab is tested when the timer fires, not when it is set. With `this` as context, the
        // call is dropped if the page is destroyed first.
        if (state_.tabCurrent)
            rebuild(true);
    });
}

// Marks or unmarks the album as busy and refills the rows, since `busy` is read from this set.
void RecentTabPageController::setOpening(const QString& albumId, bool opening) {
    if (opening)
        state_.opening.insert(albumId);
    else
        state_.opening.remove(albumId);
    updateRows();
}

void RecentTabPageController::setCombinedOpenBusy(bool busy) {
    state_.combinedOpenBusy = busy;
}

// Marks the album busy, lets the availability check decide which photos remain, then makes those
// the working selection and switches tabs. The id is taken by value because a caller's reference
// could end during the wait.
QCoro::Task<> RecentTabPageController::openAlbum(QString albumId) {
    if (state_.opening.contains(albumId))
        co_return;
    const std::optional<RecentAlbum> album = libraryAlbum(albumId);
    if (!album)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    // The copy lives in the coroutine, so the calls made through it do not depend on the page
    // surviving the wait.
    const Dependencies dependencies = dependencies_;
    setOpening(albumId, true);
    std::optional<QHash<QString, QList<GalleryItem>>> available;
    try {
        QCoro::Task<std::optional<QHash<QString, QList<GalleryItem>>>> checking =
            dependencies.availability->checkAlbumsAvailability({*album});
        available = co_await std::move(checking);
    } catch (...) {
        // The busy mark must go on failure as well, or the album would ignore taps from then on.
        // The exception then travels on to the caller.
        if (alive.alive())
            setOpening(albumId, false);
        throw;
    }
    if (!alive.alive())
        co_return;
    setOpening(albumId, false);
    // Declined, failed, or the album went: every photo of it was gone and the check removed it.
    if (!available || !available->contains(albumId) || !libraryAlbum(albumId))
        co_return;
    dependencies.library->setWorkingSelection(available->value(albumId));
    // Called without a test, so `onShowTab` must be set, unlike `onSelectionModeChanged`.
    dependencies.onShowTab();
}

// Opens the selected albums as one working selection. A second call returns at once while one is
// under way.
QCoro::Task<> RecentTabPageController::openSelectedAlbums() {
    if (state_.combinedOpenBusy)
        co_return;
    const QSet<QString> selected = setOf(state_.selectedIds);
    QList<RecentAlbum> albums;
    // Walks the library rather than the selected ids, so the photos are joined in the library's
    // order and not in the order of tapping.
    for (const RecentAlbum& album : dependencies_.library->state().recentAlbums) {
        if (selected.contains(album.id))
            albums.append(album);
    }
    if (albums.isEmpty())
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    setCombinedOpenBusy(true);
    std::optional<QHash<QString, QList<GalleryItem>>> available;
    try {
        QCoro::Task<std::optional<QHash<QString, QList<GalleryItem>>>> checking =
            dependencies.availability->checkAlbumsAvailability(albums);
        available = co_await std::move(checking);
    } catch (...) {
        if (alive.alive())
            setCombinedOpenBusy(false);
        throw;
    }
    if (!alive.alive())
        co_return;
    setCombinedOpenBusy(false);
    // No answer means nothing is opened, and the selection stays for another try.
    if (!available)
        co_return;
    QList<GalleryItem> combined;
    // A photo found in several albums is taken once, at its first place: a, b and b, c give a, b,
    // c.
    QSet<QString> keys;
    for (const RecentAlbum& album : std::as_const(albums)) {
        // An album missing from the answer yields an empty list and adds nothing.
        for (const GalleryItem& item : available->value(album.id)) {
            const QString key = item.key();
            if (keys.contains(key))
                continue;
            keys.insert(key);
            combined.append(item);
        }
    }
    // Every photo was gone (and its album removed): the working selection stays as it was.
    if (combined.isEmpty())
        co_return;
    dependencies.library->setWorkingSelection(combined);
    // Left only once the photos are handed over, so the earlier exits keep the user's selection.
    leaveSelectionMode();
    dependencies.onShowTab();
}

// Gives all selected albums the same pin. If at least one is unpinned, all become pinned; only
// when every one is pinned are they unpinned.
QCoro::Task<> RecentTabPageController::pinSelectedAlbums() {
    const QSet<QString> selected = setOf(state_.selectedIds);
    QSet<QString> ids;
    bool allPinned = true;
    for (const RecentAlbum& album : std::as_const(shown_)) {
        if (!selected.contains(album.id))
            continue;
        ids.insert(album.id);
        allPinned = allPinned && album.pinned;
    }
    if (ids.isEmpty())
        co_return;
    // A local owner keeps the library alive during the wait. Nothing of the page is used
    // afterwards, so no guard is needed.
    const std::shared_ptr<GalleryLibraryNotifier> library = dependencies_.library;
    QCoro::Task<> pinning = library->setPinned(ids, !allPinned);
    co_await std::move(pinning);
}

QCoro::Task<> RecentTabPageController::setAlbumPinned(QString albumId) {
    // The pin is read from the library at this moment and reversed, not taken from a row.
    const std::optional<RecentAlbum> album = libraryAlbum(albumId);
    if (!album)
        co_return;
    const std::shared_ptr<GalleryLibraryNotifier> library = dependencies_.library;
    QCoro::Task<> pinning = library->setPinned({albumId}, !album->pinned);
    co_await std::move(pinning);
}

// The dialog may stay open while the page goes away, so the guard is asked before anything is
// renamed. No answer changes nothing, while an empty one is passed on.
QCoro::Task<> RecentTabPageController::renameAlbum(QString albumId) {
    const std::optional<RecentAlbum> album = libraryAlbum(albumId);
    if (!album)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    const TextCatalog texts = currentTexts();
    QCoro::Task<std::optional<QString>> asking = dependencies.dialogs->showTextInputDialog({
        .title = texts.recent().rename(),
        .initialText = album->shownTitle(),
        .hint = texts.recent().albumName(),
    });
    const std::optional<QString> title = co_await std::move(asking);
    // An empty answer is a name of blanks (the dialog trims): it brings the generated title back.
    if (!title || !alive.alive())
        co_return;
    QCoro::Task<> renaming = dependencies.library->renameAlbum(albumId, *title);
    co_await std::move(renaming);
}

// Removes the album only after a yes, and only if the page still exists by then.
QCoro::Task<> RecentTabPageController::confirmDeleteAlbum(QString albumId) {
    const std::optional<RecentAlbum> album = libraryAlbum(albumId);
    if (!album)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    const TextCatalog texts = currentTexts();
    QCoro::Task<bool> asking = dependencies.dialogs->showConfirmDialog(
        texts.recent().deleteAlbumQuestion(), texts.recent().deleteAlbumText(album->shownTitle()));
    if (!co_await std::move(asking) || !alive.alive())
        co_return;
    QCoro::Task<> removing = dependencies.library->removeAlbums({albumId});
    co_await std::move(removing);
}

QCoro::Task<> RecentTabPageController::confirmDeleteSelection() {
    // Copied before the question, so what is removed is what the user confirmed, even if a
    // `rebuild` trims the selection while the dialog is open.
    const QStringList ids = state_.selectedIds;
    if (ids.isEmpty())
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    const TextCatalog texts = currentTexts();
    QCoro::Task<bool> asking = dependencies.dialogs->showConfirmDialog(
        texts.recent().deleteSelectedQuestion(), texts.recent().deleteSelectedText(ids.size()));
    // A no leaves both the selection and its mode in place.
    if (!co_await std::move(asking) || !alive.alive())
        co_return;
    QCoro::Task<> removing = dependencies.library->removeAlbums(setOf(ids));
    co_await std::move(removing);
    // Reached only after the removal has finished; if it throws, the selection is still there.
    if (alive.alive())
        leaveSelectionMode();
}

// Failures end here, with a log entry and a message, instead of going on to `runGuarded`. Both
// outcomes are shown only while the page exists, though the log entry is written in either case.
QCoro::Task<> RecentTabPageController::removeUnavailablePhotos(QString albumId) {
    const std::optional<RecentAlbum> album = libraryAlbum(albumId);
    if (!album)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    qsizetype removed = 0;
    try {
        QCoro::Task<qsizetype> removing = dependencies.availability->removeUnavailableItems(*album);
        removed = co_await std::move(removing);
    } catch (...) {
        recentTabLogger().warning(QStringLiteral("Could not remove unavailable photos"),
                                  describeCurrentException());
        if (alive.alive())
            dependencies.snackBars->showErrorSnackBar(currentTexts().gallery().removeUnavailableFailed());
        co_return;
    }
    if (!alive.alive())
        co_return;
    // Fetched after the wait, so the message follows the language in use now.
    const TextCatalog texts = currentTexts();
    // A count of 0 means no photo was missing; 1 or more reports the removal without the number.
    dependencies.snackBars->showInfoSnackBar(removed == 0 ? texts.gallery().allAvailable()
                                                          : texts.gallery().unavailableRemoved());
}

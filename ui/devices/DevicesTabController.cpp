/*
 * Mirrors the favourites store into a list model and runs the tab's user actions as coroutines.
 * The invokables pass their coroutine to runGuarded with a logger and a message. A store change
 * comes back through show(), which replaces the copy and the rows together, so a row's index is
 * also its index in shown_. The page may go away while an action waits, so the coroutines work on
 * copied dependencies and ask a lifetime guard where an effect needs the page.
 */
#include "ui/devices/DevicesTabController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/session/GallerySessionController.h"
#include "i18n/CurrentTexts.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "ui/devices/FavoriteDeviceDialog.h"
#include "ui/kit/DeviceNameInput.h"
#include "ui/kit/DeviceTypeIcon.h"
#include "ui/kit/DialogHost.h"
#include "ui/tabs/ServerErrorText.h"

namespace {

const Logger& devicesTabLogger() {
    static const Logger logger(QStringLiteral("DevicesTab"));
    return logger;
}

QList<DeviceRow> rowsOf(const FavoriteList& favorites) {
    QList<DeviceRow> rows;
    rows.reserve(favorites.size());
    for (const FavoriteDevice& favorite : favorites)
        rows.append({favorite.id, favorite.displayName(), deviceTypeIconName(favorite.deviceType)});
    return rows;
}

} // namespace

DevicesTabController::DevicesTabController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    show(dependencies_.favorites->state());
    connect(dependencies_.favorites.get(), &Notifier::changed, this,
            [this] { show(dependencies_.favorites->state()); });
    connect(dependencies_.ownDevice.get(), &Notifier::changed, this,
            &DevicesTabController::thisDeviceNameChanged);
}

QString DevicesTabController::thisDeviceName() const {
    return dependencies_.ownDevice->state().alias;
}

void DevicesTabController::show(FavoriteList favorites) {
    const bool wasEmpty = shown_.isEmpty();
    // Comes before the signal, whose handlers read empty() from the new list.
    shown_ = std::move(favorites);
    rows_.setRecords(rowsOf(shown_));
    if (shown_.isEmpty() != wasEmpty)
        emit emptyChanged();
}

// Returns a copy, so the caller keeps the favourite while a dialog is open and the list changes
// below it.
std::optional<FavoriteDevice> DevicesTabController::shownWithId(const QString& id) const {
    for (const FavoriteDevice& favorite : shown_) {
        if (favorite.id == id)
            return favorite;
    }
    return std::nullopt;
}

void DevicesTabController::renameThisDevice() {
    runGuarded(rename(), devicesTabLogger(), QStringLiteral("Renaming this device failed"));
}

void DevicesTabController::editFavorite(const QString& id) {
    runGuarded(edit(id), devicesTabLogger(), QStringLiteral("Editing a favourite failed"));
}

void DevicesTabController::deleteFavorite(const QString& id) {
    runGuarded(remove(id), devicesTabLogger(), QStringLiteral("Deleting a favourite failed"));
}

void DevicesTabController::moveFavorite(int oldIndex, int newIndex) {
    runGuarded(reorder(oldIndex, newIndex), devicesTabLogger(), QStringLiteral("Moving a favourite failed"));
}

QCoro::Task<> DevicesTabController::rename() {
    const Lifetime::Guard alive = lifetime_.guard();
    // Copied before the first wait: afterwards the coroutine uses only this copy and the guard, so
    // it can finish after the controller is gone.
    const Dependencies in = dependencies_;
    const QString current = in.settings->state().deviceName;
    QCoro::Task<std::optional<QString>> asked =
        in.dialogs->showTextInputDialog(deviceNameInputRequest(current));
    const std::optional<QString> entered = co_await std::move(asked);
    // Cancelled, empty or unchanged input ends here, before the settings or the server are
    // touched.
    if (!entered || entered->isEmpty() || *entered == current)
        co_return;

    // The restart reads the settings, so the name must be stored first; it stays stored when the
    // restart fails.
    co_await in.settings->setAlias(*entered);
    std::optional<ServerState> state;
    QString failure;
    try {
        QCoro::Task<std::optional<ServerState>> restart = in.restartServer();
        state = co_await std::move(restart);
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!failure.isEmpty()) {
        // The server's own reason goes to the log; the user reads the warning in their language.
        devicesTabLogger().warning(QStringLiteral("Restarting the server after a rename failed"), failure);
        // The log entry is written either way, but the snack bar appears only while the controller
        // still exists.
        if (alive.alive())
            in.navigator->showErrorSnackBar(serverErrorText(currentTexts(), in.settings->state().port));
        co_return;
    }
    // Without a state the settings keep the entered name and the old port; the nearby devices are
    // still reset and the scan still runs.
    if (state) {
        co_await in.settings->setAlias(state->alias);
        co_await in.settings->setPort(state->port);
    }
    in.nearbyDevices->reset();
    QCoro::Task<> scan = in.lightScan();
    co_await std::move(scan);
}

QCoro::Task<> DevicesTabController::edit(QString id) {
    const std::optional<FavoriteDevice> favorite = shownWithId(id);
    if (!favorite)
        co_return;
    const Dependencies in = dependencies_;
    QCoro::Task<std::optional<FavoriteDevice>> dialog = showFavoriteDeviceDialog(in.dialogs, *favorite);
    const std::optional<FavoriteDevice> edited = co_await std::move(dialog);
    if (!edited)
        co_return;
    // The store is changed first, because applying the edit to the session reads the rights back
    // from the store.
    FavoriteAction store = EditFavoriteAction::of(*edited);
    co_await in.favorites->dispatch(std::move(store));
    QCoro::Task<> session = applyEditToSessionOn(in, *edited);
    co_await std::move(session);
}

QCoro::Task<> DevicesTabController::applyEditToSessionOn(Dependencies in, FavoriteDevice edited) {
    // Looked up by fingerprint, because the id in the dialog's copy may be outdated by now.
    const std::optional<FavoriteDevice> stored = in.favorites->findByFingerprint(edited.fingerprint);
    const std::optional<IncomingGallerySession>& incoming = in.sessions->state().incoming;
    // A pairing again while the dialog was open gave the favourite a new id.
    if (!stored || !incoming || (incoming->favoriteId != stored->id && incoming->favoriteId != edited.id))
        co_return;
    // Decides by the stored rights, not the dialog's copy; the return inside keeps a session that
    // may go on from reaching the ending below.
    if (stored->allowStartShow) {
        co_await in.sessions->setCanSourceControl(stored->allowControlShow);
        co_return;
    }
    GallerySessionController::EndIncoming end;
    end.notifySource = true;
    end.returnToFirstPage = true;
    co_await in.sessions->endIncomingSession(end);
}

QCoro::Task<> DevicesTabController::remove(QString id) {
    const std::optional<FavoriteDevice> favorite = shownWithId(id);
    if (!favorite)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies in = dependencies_;
    const TextCatalog texts = currentTexts();
    QCoro::Task<bool> asked = in.dialogs->showConfirmDialog(
        texts.devices().deleteQuestion(favorite->displayName()), texts.common().cannotBeUndone());
    // The answer is awaited before the guard is asked, so a page that vanished during the question
    // deletes nothing.
    if (!co_await std::move(asked) || !alive.alive())
        co_return;
    // Names the favourite by its fingerprint, not by the id, which a new pairing may change during
    // the question.
    FavoriteAction removal = RemoveFavoriteAction{favorite->fingerprint};
    co_await in.favorites->dispatch(std::move(removal));
}

QCoro::Task<> DevicesTabController::reorder(int oldIndex, int newIndex) {
    // With four rows, oldIndex runs from 0 to 3 but newIndex from 0 to 4, the last meaning behind
    // the final row.
    const auto size = static_cast<int>(shown_.size());
    if (storingMove_ || oldIndex < 0 || oldIndex >= size || newIndex < 0 || newIndex > size)
        co_return;
    // The list counts the drop place before the dragged row leaves it.
    const int target = oldIndex < newIndex ? newIndex - 1 : newIndex;
    // With rows A B C D, dragging 1 before 3 gives target 2 and the order A C B D; dragging 1
    // before 2 gives target 1, where the row already is, so nothing is stored.
    if (target == oldIndex)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites;
    // Set before the wait and cleared after the store has answered, so a second drag cannot send
    // indices based on an order not yet stored.
    storingMove_ = true;
    FavoriteList moved = shown_;
    moved.move(oldIndex, target);
    // Shown before storing, so the row does not jump back while the store works.
    show(std::move(moved));

    bool stored = true;
    try {
        FavoriteAction move = MoveFavoriteAction{oldIndex, target};
        co_await favorites->dispatch(std::move(move));
    } catch (...) {
        devicesTabLogger().warning(QStringLiteral("Could not store the favourites' new order"),
                                   describeCurrentException());
        // The exception ends here instead of leaving the coroutine, since the flag must still be
        // cleared and the rows restored below.
        stored = false;
    }
    // Members may be touched only while the controller lives; the local pointer keeps the store
    // itself valid through the wait.
    if (!alive.alive())
        co_return;
    storingMove_ = false;
    // The store kept its list: the rows go back to it.
    if (!stored)
        show(favorites->state());
}

/*
 * Keeps the tab's tile lists and filter menu in step with the notifiers it listens to, and carries
 * out the user's taps. Any change runs update(), which derives the targets anew, refills the three
 * models and then emits changed(). Taps look up their target in that last derived list and start
 * coroutines through runGuarded, with a message for each kind of failure. Shows get a shared
 * pointer to this object as the page to report to, so a shared_ptr must own it.
 */
#include "ui/show/ShowTabController.h"

#include "core/async/EventBoundary.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/session/GallerySessionController.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/pairing/PairingService.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "ui/kit/SnackBars.h"
#include "ui/show/GuidePage.h"
#include "ui/show/ShowTapAction.h"

#include <QPointer>

namespace {

const Logger& showTabLogger() {
    static const Logger logger(QStringLiteral("ShowTab"));
    return logger;
}

} // namespace

// selection_ is built from dependencies_, so dependencies_ must stay declared before it in the
// class. The preview callback captures `this`, which is fine because the panel is a member.
ShowTabController::ShowTabController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , selection_({
          .library = dependencies_.library,
          .photoImport = dependencies_.photoImport,
          .thumbnails = dependencies_.preview.thumbnails,
          .openPreview = [this](QList<GalleryItem> items, int index,
                                QRectF from) { openPreview(std::move(items), index, from); },
      }) {
    // Each of these feeds update(): the first through loaded(), the others through the targets,
    // and the settings through the filter entries as well.
    for (Notifier* source : std::initializer_list<Notifier*>{
             dependencies_.library.get(), dependencies_.nearbyDevices.get(), dependencies_.favorites.get(),
             dependencies_.settings.get(), dependencies_.ownDevice.get()})
        connect(source, &Notifier::changed, this, &ShowTabController::update);
    // This computer's tile and the filter's entries are named in the language.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &ShowTabController::update);
    // Fills the models once, as no notifier need signal before the first display.
    update();
}

bool ShowTabController::loaded() const {
    return dependencies_.library->state().loaded;
}

bool ShowTabController::scanning() const {
    return dependencies_.nearbyDevices->state().scanningNow;
}

void ShowTabController::update() {
    // lastTileCount_ still holds the count of the previous list here, 0 on the first run. It may
    // be overwritten only after derive() has read it.
    targets_ = ShowTargets::derive(dependencies_.nearbyDevices->state(), dependencies_.favorites->state(),
                                   dependencies_.settings->state(), dependencies_.ownDevice->state(),
                                   lastTileCount_);
    QList<DeviceTileRow> visible;
    for (const ShowTarget& target : targets_.visible)
        visible.append(DeviceTileRow::forTarget(target));
    // Hidden devices become full tiles as well, so they can be tapped like the visible ones. This
    // computer is appended after the loops and so ends whichever list it belongs to.
    QList<DeviceTileRow> hidden;
    for (const ShowTarget& target : targets_.hidden)
        hidden.append(DeviceTileRow::forTarget(target));
    (targets_.thisHidden ? hidden : visible).append(DeviceTileRow::forThisComputer(targets_.thisComputer));
    // The models are filled before changed() goes out, so that its listeners find lists and
    // properties that match.
    visibleTiles_.setRecords(std::move(visible));
    hiddenTiles_.setRecords(std::move(hidden));
    typeFilter_.setRecords(DeviceTypeFilter::rows(dependencies_.settings->state().hideDeviceTypes));
    lastTileCount_ = targets_.visibleTileCount();
    emit changed();
}

// Translates the key from QML back into a target. An empty target stands for this computer, which
// is why a device that is no longer listed must return early: falling through would start a local
// show instead.
void ShowTabController::selectShowTarget(const QString& tileKey) {
    std::optional<ShowTarget> target;
    if (tileKey != DeviceTileRow::thisComputerKey) {
        // Both sections are searched, by the address that forTarget() used as the key.
        for (const QList<ShowTarget>* part : {&targets_.visible, &targets_.hidden}) {
            for (const ShowTarget& each : *part) {
                if (each.device.ip == tileKey)
                    target = each;
            }
        }
        // A tile that left the list while it was tapped.
        if (!target)
            return;
    }
    runGuarded(selectShowTarget(std::move(target)), showTabLogger(),
               QStringLiteral("Starting a show failed"));
}

// Pair and StartOutgoing dereference the target, so showTapActionFor may answer with them only
// when it was given a device.
QCoro::Task<> ShowTabController::selectShowTarget(std::optional<ShowTarget> target) {
    // Held for the whole tap: the start reports to this page after its waits.
    const std::shared_ptr<ShowTabController> self = shared_from_this();
    // A copy taken before any wait: later changes to the selection do not alter the show being
    // started.
    const QList<GalleryItem> items = dependencies_.library->state().workingSelection;
    switch (showTapActionFor(target ? &*target : nullptr, items.isEmpty())) {
    case ShowTapAction::Pair: {
        // The local shared pointer lives in the coroutine's frame and keeps the service alive
        // while the tap is suspended in pair().
        const std::shared_ptr<PairingService> pairing = dependencies_.pairing.get();
        QCoro::Task<> pairs = pairing->pair(target->device, true);
        co_await std::move(pairs);
        break;
    }
    case ShowTapAction::AskForPhotos:
        askForPhotos();
        break;
    // Not awaited, unlike the outgoing start below: the tap would otherwise stay unfinished until
    // the player closes. Its failures therefore need a guard of their own.
    case ShowTapAction::StartLocal:
        // It runs as long as the player is open.
        runGuarded(dependencies_.sessions.get()->startLocalSession(self, items), showTabLogger(),
                   QStringLiteral("The local show failed"));
        break;
    case ShowTapAction::StartOutgoing: {
        // Held across the wait for the same reason as the pairing service.
        const std::shared_ptr<GallerySessionController> sessions = dependencies_.sessions.get();
        QCoro::Task<> starts = sessions->startOutgoingSession(self, items, target->device);
        co_await std::move(starts);
        break;
    }
    }
}

// The message can outlast this page, so its action holds a QPointer to the panel, which turns null
// when the panel is destroyed; a late tap on "Add" then does nothing.
void ShowTabController::askForPhotos() {
    dependencies_.snackBars->showInfoSnackBar(
        currentTexts().show().addPhotosFirst(),
        SnackBar::Action{currentTexts().common().add(), [selection = QPointer(&selection_)] {
                             if (selection)
                                 selection->add();
                         }});
}

void ShowTabController::refreshDevices() {
    // Calling an empty std::function would throw, so without a refresh function the button does
    // nothing.
    if (dependencies_.refreshDevices)
        runGuarded(dependencies_.refreshDevices(), showTabLogger(), QStringLiteral("Refreshing failed"));
}

void ShowTabController::toggleDeviceType(int typeIndex) {
    // The index comes from QML; one that names no type is ignored.
    const std::optional<DeviceType> type = deviceTypeFromIndex(typeIndex);
    if (!type)
        return;
    // Only the setting is written here. The menu and the tiles follow through update() once the
    // settings signal their change.
    const std::shared_ptr<SettingsNotifier> settings = dependencies_.settings;
    runGuarded(
        settings->setHideDeviceTypes(DeviceTypeFilter::toggled(settings->state().hideDeviceTypes, *type)),
        showTabLogger(), QStringLiteral("Storing the device filter failed"));
}

void ShowTabController::toggleHiddenSection() {
    // Expansion affects no target or tile, so changed() is enough without update().
    hiddenExpanded_ = !hiddenExpanded_;
    emit changed();
}

void ShowTabController::openGuide() {
    const std::optional<QUrl> guide =
        GuidePage::url(dependencies_.guideUrl, dependencies_.guideFolder, currentLocale());
    if (!guide) {
        showTabLogger().warning(QStringLiteral("The guide could not be written"));
        dependencies_.snackBars->showErrorSnackBar(currentTexts().about().guideFailed());
        return;
    }
    // No opener and an opener that returns false are treated alike. The user reads the same text
    // as for an unwritten guide; the log tells the two cases apart.
    if (!dependencies_.openUrl || !dependencies_.openUrl(*guide)) {
        showTabLogger().warning(QStringLiteral("The guide could not be opened: ") + guide->toString());
        dependencies_.snackBars->showErrorSnackBar(currentTexts().about().guideFailed());
    }
}

void ShowTabController::showErrorMessage(const QString& text) {
    dependencies_.snackBars->showErrorSnackBar(text);
}

void ShowTabController::showInfoMessage(const QString& text) {
    dependencies_.snackBars->showInfoSnackBar(text);
}

// Reached through the callback given to selection_ in the constructor.
void ShowTabController::openPreview(QList<GalleryItem> items, int index, QRectF from) {
    runGuarded(PhotoPreviewController::openPhotoPreview(dependencies_.preview, std::move(items), index, from),
               showTabLogger(), QStringLiteral("The photo preview failed"));
}

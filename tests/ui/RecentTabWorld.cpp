/*
 * Builds the recent tab's surroundings for a test and records what comes out of them. The
 * constructor wires the notifiers, the dialog host and the snack bars and then loads an empty
 * library; load() swaps in other albums and rebuilds what depends on the library. page() creates
 * the controller on demand from the library and availability current at that moment, which is why
 * load() drops an existing page first. Dialog answers come from a queue through a zero timer, so
 * the event loop has to run before an answer arrives.
 */
#include "ui/RecentTabWorld.h"

#include "core/settings/PersistenceService.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/media/RecentlyFoundAssets.h"
#include "network/favorites/FavoriteAction.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <sys/stat.h>

RecentTabWorld::RecentTabWorld() {
    world.host.resolveBookmarksAsPaths();
    navigator->attach(&navigatorView);
    access = std::make_shared<GalleryItemAccess>(
        GalleryItemAccess::Dependencies{world.bookmarks, std::make_shared<NoPhotoLibrary>(),
                                        std::make_shared<RecentlyFoundAssets>(world.clock)});
    favorites = std::make_shared<FavoriteDevicesNotifier>(
        std::make_shared<PersistenceService>(world.preferences, std::make_shared<FakeUiLanguage>()));
    snackBars = std::make_shared<SnackBars>(SnackBars::Dependencies{world.clock});
    // A change that leaves no snack bar visible is not recorded, while a further change during a
    // visible one appends its text again, even if it is the same.
    QObject::connect(snackBars.get(), &SnackBars::changed, snackBars.get(), [this] {
        if (snackBars->visible())
            snackBarsShown.append(
                (snackBars->errorColors() ? QStringLiteral("error: ") : QStringLiteral("info: ")) +
                snackBars->message());
    });
    QObject::connect(dialogs.get(), &DialogHost::dialogRequested, dialogs.get(),
                     [this](int id, const QString& dialog, const QVariantMap& properties) {
                         // Dialogs without a "message" are recorded with their "text"; with
                         // neither property the detail is empty and the entry ends in " / ".
                         const QString detail = properties.contains(QStringLiteral("message"))
                                                    ? properties.value(QStringLiteral("message")).toString()
                                                    : properties.value(QStringLiteral("text")).toString();
                         dialogsAsked.append(dialog + QStringLiteral(": ") +
                                             properties.value(QStringLiteral("title")).toString() +
                                             QStringLiteral(" / ") + detail);
                         // The answer leaves the queue when the question is asked, not when the
                         // timer fires, so two questions asked in the same turn get their answers
                         // in the order of asking. An empty queue and a queued nullopt both end in
                         // a dismissal.
                         std::optional<QVariant> answer;
                         if (!answers_.empty()) {
                             answer = answers_.front();
                             answers_.pop_front();
                         }
                         // Answered after the question is out, as a user would.
                         QTimer::singleShot(0, dialogs.get(), [this, id, answer] {
                             if (answer)
                                 dialogs->answer(id, *answer);
                             else
                                 dialogs->dismiss(id);
                         });
                     });
    // Comes after the wiring above because load() hands access and the navigator to the
    // availability checks.
    load({});
}

RecentTabWorld::~RecentTabWorld() {
    // The page goes while everything it was given still exists. The navigator is shared and may
    // outlive this object, so it must let go of navigatorView, a member that dies here.
    page_.reset();
    navigator->attach(nullptr);
}

GalleryItem RecentTabWorld::photo(const QString& name) {
    const QString path = testimages::writeFile(world.folder.path(), name, name.toUtf8());
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    GalleryItem item;
    item.displayName = name;
    item.path = path;
    // The path serves as the bookmark because the constructor set the host to resolve bookmarks as
    // paths.
    item.bookmarkData = path;
    item.size = static_cast<std::int64_t>(status.st_size);
    // Whole microseconds, the rest cut off: 5 s and 1,234,567 ns become 5,001,234.
    item.modifiedAt = MicrosTimestamp(
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000 + status.st_mtim.tv_nsec / 1000, false);
    return item;
}

GalleryItem RecentTabWorld::missing(const QString& name) {
    // Size and time stay those of the file while it existed; just the path leads nowhere.
    GalleryItem item = photo(name);
    QFile::remove(*item.path);
    return item;
}

void RecentTabWorld::load(QList<RecentAlbum> albums, QList<GalleryItem> workingSelection) {
    page_.reset();
    // The snapshot has to be in the store before the notifier is loaded from it.
    store->stored = GalleryLibrarySnapshot{std::move(workingSelection), std::nullopt, std::move(albums)};
    library = world.loadedNotifier(store);
    // The load goes on to resolve every picked file's bookmark again, one at a time: let it end, so that
    // the host's calls after it are the page's.
    int quietTurns = 0;
    // Ends after ten turns in a row without a new host call; a call in between starts the count
    // again. With calls in turns 1 to 3, the loop ends after turn 13.
    qsizetype calls = world.host.calls.size();
    while (quietTurns < 10) {
        QCoreApplication::processEvents();
        quietTurns = world.host.calls.size() == calls ? quietTurns + 1 : 0;
        calls = world.host.calls.size();
    }
    // The baseline for tests: resolves() minus this value is what happened after the load.
    resolvesAtLoad = resolves();
    availability = std::make_shared<GalleryAvailability>(
        GalleryAvailability::Dependencies{access, library, navigator, world.clock});
}

qsizetype RecentTabWorld::resolves() const {
    return world.host.calls.filter(QStringLiteral("resolveSecurityScopedBookmark")).size();
}

void RecentTabWorld::addFavorite(FavoriteDevice favorite) {
    test::waitFor(favorites->dispatch(UpsertFavoriteAction{std::move(favorite)}));
}

RecentTabPageController& RecentTabWorld::page(bool tabCurrent) {
    // Dispatched on each call, so page(false) also moves an existing page's tab to the background,
    // and a new controller finds the wanted tab already set.
    homeTab->dispatch(SetHomeTabAction{tabCurrent ? HomeTab::Recent : HomeTab::Show});
    if (!page_) {
        page_ = std::make_unique<RecentTabPageController>(RecentTabPageController::Dependencies{
            .library = library,
            .availability = availability,
            .favorites = favorites,
            .homeTab = homeTab,
            .targetSelection = targetSelection,
            .dialogs = dialogs,
            .snackBars = snackBars,
            .clock = world.clock,
            .onShowTab = [this] { homeCalls.append(QStringLiteral("show tab")); },
            .onSelectionModeChanged =
                [this](bool on) {
                    homeCalls.append(on ? QStringLiteral("selection on") : QStringLiteral("selection off"));
                },
        });
        page_->applicationStateChanged(Qt::ApplicationActive);
    }
    return *page_;
}

void RecentTabWorld::answerDialogs(QList<std::optional<QVariant>> answers) {
    // Replaces the queue, so answers left over from an earlier call are dropped.
    answers_.assign(answers.begin(), answers.end());
}

namespace recenttest {

RecentAlbumTarget target(std::optional<QString> fingerprint, const QString& alias, std::int64_t usedAtSeconds,
                         std::int64_t uses) {
    // Takes seconds and stores microseconds: 5 becomes 5,000,000.
    return {std::move(fingerprint), alias, DeviceType::Windows,
            MicrosTimestamp(usedAtSeconds * 1'000'000, true), uses};
}

RecentAlbum album(const QString& id, QList<GalleryItem> items, QList<RecentAlbumTarget> targets,
                  bool pinned) {
    RecentAlbum made;
    made.id = id;
    // withItems() returns an album, so the remaining fields are set on its result.
    made = made.withItems(std::move(items));
    made.generatedTitle = id;
    made.pinned = pinned;
    made.targets = std::move(targets);
    return made;
}

FavoriteDevice favorite(const QString& fingerprint, const QString& alias,
                        std::optional<QString> editedAlias) {
    FavoriteDevice made;
    made.id = fingerprint;
    made.fingerprint = fingerprint;
    made.ip = QStringLiteral("127.0.0.1");
    made.port = 1;
    made.alias = alias;
    made.editedAlias = std::move(editedAlias);
    made.deviceType = DeviceType::Linux;
    return made;
}

QStringList namesOf(const QList<GalleryItem>& items) {
    QStringList names;
    for (const GalleryItem& item : items)
        names.append(item.displayName);
    return names;
}

} // namespace recenttest

#pragma once

#include "core/navigator/AppNavigator.h"
#include "gallery/fixtures/FakeLibraryStore.h"
#include "gallery/fixtures/FakeNavigatorView.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "gallery/library/GalleryAvailability.h"
#include "gallery/media/GalleryItemAccess.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/SnackBars.h"
#include "ui/recent/RecentTabPageController.h"
#include "ui/recent/RecentTargetSelectionNotifier.h"
#include "ui/tabs/HomeTabNotifier.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <optional>

// What the recent tab works with in a test: a library over an in-memory store whose photos are real files
// (found through a fake host that resolves bookmarks as paths), the real availability checks on them, the
// favourites over an in-memory preference store, a fake clock, and the real dialog host and snack bars,
// whose questions are answered as the test says.
class RecentTabWorld {
public:
    RecentTabWorld();
    ~RecentTabWorld();

    // A picked photo file of the test's folder, as the picker recorded it.
    GalleryItem photo(const QString& name);
    // The same photo, deleted again.
    GalleryItem missing(const QString& name);
    // The library as read from a file holding these albums.
    void load(QList<RecentAlbum> albums, QList<GalleryItem> workingSelection = {});
    void addFavorite(FavoriteDevice favorite);
    // The bookmarks the host resolved, and how many of them by the end of the load.
    qsizetype resolves() const;
    qsizetype resolvesAtLoad = 0;

    // The page, with its callbacks recorded; the tab is the current one unless told.
    RecentTabPageController& page(bool tabCurrent = true);
    void dropPage() { page_.reset(); }

    // The next questions' answers, in order: a value for "OK" (true, or the text typed), none for a
    // dismissal. Unanswered questions are dismissed.
    void answerDialogs(QList<std::optional<QVariant>> answers);
    // Every dialog asked, as "<dialog>: <title> / <message or initial text>".
    QStringList dialogsAsked;
    // The snack bars shown, as "error: <text>" or "info: <text>".
    QStringList snackBarsShown;

    // Calls of the home page's callbacks: "show tab", "selection on", "selection off".
    QStringList homeCalls;

    LibraryWorld world;
    std::shared_ptr<FakeLibraryStore> store = std::make_shared<FakeLibraryStore>();
    FakeNavigatorView navigatorView;
    std::shared_ptr<AppNavigator> navigator = std::make_shared<AppNavigator>();
    std::shared_ptr<GalleryItemAccess> access;
    std::shared_ptr<GalleryLibraryNotifier> library;
    std::shared_ptr<GalleryAvailability> availability;
    std::shared_ptr<FavoriteDevicesNotifier> favorites;
    std::shared_ptr<HomeTabNotifier> homeTab = std::make_shared<HomeTabNotifier>();
    std::shared_ptr<RecentTargetSelectionNotifier> targetSelection =
        std::make_shared<RecentTargetSelectionNotifier>();
    std::shared_ptr<DialogHost> dialogs = std::make_shared<DialogHost>();
    std::shared_ptr<SnackBars> snackBars;

private:
    std::deque<std::optional<QVariant>> answers_;
    std::unique_ptr<RecentTabPageController> page_;
};

// Album and target records for the tests.
namespace recenttest {

RecentAlbumTarget target(std::optional<QString> fingerprint, const QString& alias, std::int64_t usedAtSeconds,
                         std::int64_t uses = 1);
RecentAlbum album(const QString& id, QList<GalleryItem> items, QList<RecentAlbumTarget> targets,
                  bool pinned = false);
FavoriteDevice favorite(const QString& fingerprint, const QString& alias,
                        std::optional<QString> editedAlias = std::nullopt);
QStringList namesOf(const QList<GalleryItem>& items);

} // namespace recenttest

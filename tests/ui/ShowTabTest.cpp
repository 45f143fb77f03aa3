#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/PhotoImport.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/favorites/FavoriteAction.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/pairing/PairingProvider.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/show/GuidePage.h"
#include "ui/show/ShowTabController.h"
#include "ui/show/ShowTabDependencies.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using Page = SessionPages::Page;

// Keeps the model's row order, so a comparison checks where each tile stands as well as which
// tiles there are.
QStringList titlesOf(const DeviceTilesModel& model) {
    QStringList titles;
    for (const DeviceTileRow& row : model.records())
        titles.append(row.title);
    return titles;
}

// The show tab of the source of a world of two installations on loopback TLS, the display found by an
// introduction as discovery finds it. Its photos are files in the world's folder.
class ShowTab : public ::testing::Test {
protected:
    // The member initialisers have run by now, so the tab already exists when the display is met
    // and has to learn of it from the registry.
    ShowTab() {
        test::waitFor(library().whenLoaded());
        const std::optional<Device> met =
            test::waitFor(source().registry().hello(u"127.0.0.1"_s, world.display.installation->port()));
        // Without an answer `display` stays default constructed, with an empty fingerprint that no
        // later lookup could use.
        if (met)
            display = *met;
    }

    TestInstallation& source() { return *world.source.installation; }
    ProviderContainer& container() { return source().container(); }
    GalleryLibraryNotifier& library() { return container().get(galleryLibraryProvider); }
    GallerySessionController& sessions() { return world.source.controller(); }

    // Each photo is one pixel wider than the one before, so no two files hold the same picture: a
    // count of 3 gives 64x48, 65x48 and 66x48.
    void pickPhotos(int count) {
        QList<GalleryItem> items;
        for (int index = 0; index < count; ++index)
            items.append(world.fileItem(u"photo-%1.jpg"_s.arg(index),
                                        testimages::encode(testimages::halves(64 + index, 48))));
        library().setWorkingSelection(items);
    }

    // Makes the user's paired favourite of the display say what it may do here.
    void allowDisplay(bool startShow, bool controlShow) {
        // The display must be paired before this is called. A failed assertion leaves only this
        // helper, and the calling test goes on.
        const std::optional<FavoriteDevice> favorite =
            source().favorites().findByFingerprint(display.fingerprint);
        ASSERT_TRUE(favorite);
        // Waited for, so that the new rights are stored before the test taps the tile.
        test::waitFor(source().favorites().dispatch(
            UpsertFavoriteAction{favorite->withPermissions(startShow, controlShow)}));
    }

    // Neither side notifies the other, so both sessions have to be ended here, the outgoing one at
    // the source and the incoming one at the display. Call it while the show is ready: the last
    // wait needs the traces that a ready session leaves.
    void endShows() {
        world.source.pages->closeAll();
        test::waitFor(sessions().endOutgoingSession(
            GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
        test::waitFor(world.display.controller().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
        world.display.pages->closeAll();
        // What the ready session set off on its own runs out: the first picture made ahead, the
        // selection kept as a recent album.
        processEventsUntil(
            [&] { return traces(u"PREP first rendition"_s) > 0 && traces(u"PREP recent write"_s) > 0; });
    }

    // Counts over everything logged since the fixture was made, so work that finished before the
    // call counts too and a wait for it ends at once.
    qsizetype traces(const QString& prefix) const {
        return std::count_if(log.records().begin(), log.records().end(), [&](const LogRecord& record) {
            return record.loggerName == u"GallerySession"_s &&
                   record.message.startsWith(u"[Gallery] "_s + prefix);
        });
    }

    // The order of these members matters. The log comes first, to catch what the world writes from
    // its construction on and to outlive it; the clock precedes the world and the snack bars that
    // take it; the tab comes last, because its initialiser uses the container, the snack bars and
    // the guide folder.
    LogCapture log;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    SessionWorld world{clock};
    Device display;
    std::shared_ptr<SnackBars> snackBars = std::make_shared<SnackBars>(SnackBars::Dependencies{clock});
    QTemporaryDir guideFolder;
    QList<QUrl> opened;
    bool browserOpens = true;
    std::shared_ptr<ShowTabController> tab = [this] {
        ShowTabController::Dependencies dependencies = showTabDependencies(container());
        // The picker's requests go to the world's host, where a test can set the answer and read
        // the calls.
        dependencies.photoImport = std::make_shared<PhotoImport>(PhotoImport::Dependencies{
            std::make_shared<HostChannelClient>(world.host.client()),
            container().read(galleryLibraryProvider), std::make_shared<AppNavigator>()});
        dependencies.snackBars = snackBars;
        dependencies.preview.pages = std::make_shared<PageNavigator>();
        dependencies.preview.dialogs = std::make_shared<DialogHost>();
        dependencies.refreshDevices = {};
        dependencies.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return browserOpens;
        };
        dependencies.guideUrl = QString();
        // The shipped guide is written below a temporary folder that goes away with the fixture.
        dependencies.guideFolder = guideFolder.path();
        return std::make_shared<ShowTabController>(std::move(dependencies));
    }();
};

TEST_F(ShowTab, theFoundDeviceIsListedUnpairedThenPairedAndThisComputerFollowsTheFilter) {
    // Stops here if the fixture never met the display, since the tile checks below would then fail
    // for a misleading reason.
    ASSERT_FALSE(display.fingerprint.isEmpty());
    EXPECT_TRUE(tab->loaded());
    // The display is an installation of this program: linux, listed like any other kind.
    EXPECT_EQ(display.deviceType, DeviceType::Linux);
    // The star marks a device that is not paired yet; pairing takes it off the same tile.
    EXPECT_EQ(titlesOf(tab->visibleTileModel()), QStringList{u"Bravo *"_s});
    // This computer is hidden by default.
    EXPECT_EQ(titlesOf(tab->hiddenTileModel()), QStringList{u"This Device"_s});

    world.pair();
    EXPECT_EQ(titlesOf(tab->visibleTileModel()), QStringList{u"Bravo"_s});

    // This Device on: written as no hidden type at all, and its tile moves to the end of the list.
    tab->toggleDeviceType(int(DeviceType::ThisDevice));
    EXPECT_EQ(titlesOf(tab->visibleTileModel()), (QStringList{u"Bravo"_s, u"This Device"_s}));
    EXPECT_TRUE(tab->hiddenTileModel().records().isEmpty());
    EXPECT_TRUE(tab->typeFilterModel().records().last().shown);
    EXPECT_EQ(source().settings().state().hideDeviceTypes, 0);

    // Linux off: the display goes to the hidden section.
    tab->toggleDeviceType(int(DeviceType::Linux));
    EXPECT_EQ(titlesOf(tab->visibleTileModel()), QStringList{u"This Device"_s});
    EXPECT_EQ(titlesOf(tab->hiddenTileModel()), QStringList{u"Bravo"_s});
}

// The animate flag belongs to the latest change of the placeholder: false when the first tile
// replaces it, true when a scan brings it in and still true when the end of the scan folds it
// away.
TEST_F(ShowTab, theFirstTileAppearsWithoutAnimationAndTheEndOfAScanFoldsThePlaceholder) {
    // A fresh registry: nothing shown, the placeholder stands still.
    source().registry().reset();
    EXPECT_TRUE(tab->showPlaceholder());
    EXPECT_FALSE(tab->animatePlaceholder());
    // Puts the device met earlier straight back into the list, with no scan and no network
    // involved.
    source().registry().upsertDevice(display);
    EXPECT_FALSE(tab->showPlaceholder());
    EXPECT_FALSE(tab->animatePlaceholder());
    // Only the visible list counts: the tile of this computer is hidden by default and would make
    // it two.
    EXPECT_EQ(tab->lastTileCount(), 1);

    source().registry().setScanningNow(true);
    EXPECT_TRUE(tab->showPlaceholder());
    EXPECT_TRUE(tab->animatePlaceholder());
    source().registry().setScanningNow(false);
    EXPECT_FALSE(tab->showPlaceholder());
    EXPECT_TRUE(tab->animatePlaceholder());
}

TEST_F(ShowTab, aTapOnAnUnpairedDevicePairsWithItAndStartsNoShow) {
    // With photos picked, a missing show can only come from the missing pairing and not from an
    // empty selection.
    pickPhotos(2);
    auto approve =
        std::make_shared<PairingRequestActions>(world.display.installation->pairingRequestServices());
    // Answers in place of the display's user. It has to be set before the tap, because the pairing
    // waits for this answer; the handler holds its own share of the actions, so they live as long
    // as it does.
    world.display.installation->ui().onPairingRequestPage =
        [approve](const FavoriteDevice& candidate, const std::shared_ptr<PairResponseChannel>& request) {
            approve->approve(candidate, request);
        };

    // This overload returns something to wait on, so the whole exchange is over before the checks.
    test::waitFor(tab->selectShowTarget(ShowTarget{display, std::nullopt}));

    EXPECT_EQ(source().ui().confirmTitles, QStringList{u"Pair with Bravo?"_s});
    const std::optional<FavoriteDevice> favorite =
        source().favorites().findByFingerprint(display.fingerprint);
    ASSERT_TRUE(favorite);
    EXPECT_TRUE(favorite->isPaired());
    EXPECT_FALSE(sessions().state().any());
    EXPECT_TRUE(world.source.pages->pushed.isEmpty());
    EXPECT_EQ(titlesOf(tab->visibleTileModel()), QStringList{u"Bravo"_s});
}

// What the display may do on this computer is its own business: the show starts there all the same,
// and the display's own favourite of this computer decides whether it takes it.
TEST_F(ShowTab, aTapOnAPairedDeviceStartsTheShowThereWhateverItsRightsHere) {
    world.pair();
    // Changes only the source's favourite of the display; the display's favourite of the source
    // keeps the rights that pairing gave it.
    allowDisplay(false, false);
    pickPhotos(3);

    tab->selectShowTarget(display.ip);

    // The two sides get there separately, so both are awaited: the source's session being ready
    // does not by itself show that the display has opened its player.
    ASSERT_TRUE(processEventsUntil([&] {
        const std::optional<OutgoingGallerySession>& outgoing = sessions().state().outgoing;
        return outgoing && outgoing->phase == u"ready"_s && !world.display.pages->pushed.isEmpty();
    }));
    EXPECT_EQ(world.source.pages->pushed, QList<Page>{Page::remoteControl});
    EXPECT_EQ(world.display.pages->pushed, QList<Page>{Page::remotePlayer});
    EXPECT_EQ(sessions().state().outgoing->items.size(), 3);
    EXPECT_EQ(snackBars->message(), QString());

    // While a show runs, a tap starts nothing more.
    tab->selectShowTarget(DeviceTileRow::thisComputerKey);
    QCoreApplication::processEvents();
    EXPECT_EQ(world.source.pages->pushed, QList<Page>{Page::remoteControl});
    // A ready session still has work of its own under way, which must finish before the fixture is
    // torn down.
    endShows();
}

TEST_F(ShowTab, aTapOnThisComputerStartsALocalShowThatRunsUntilThePlayerCloses) {
    pickPhotos(2);
    tab->selectShowTarget(DeviceTileRow::thisComputerKey);
    ASSERT_TRUE(processEventsUntil([&] { return !world.source.pages->pushed.isEmpty(); }));
    EXPECT_EQ(world.source.pages->pushed, QList<Page>{Page::localPlayer});
    EXPECT_TRUE(sessions().state().local);

    // Closing the player only sets the end of the show going; the local flag falls later, in the
    // event loop.
    world.source.pages->closeAll();
    EXPECT_TRUE(processEventsUntil([&] { return !sessions().state().local; }));
}

TEST_F(ShowTab, withoutPhotosATapAsksForThemAndItsActionOpensThePicker) {
    // Paired first, since a tap on an unpaired device would ask to pair instead of asking for
    // photos.
    world.pair();
    for (const QString& key : {display.ip, DeviceTileRow::thisComputerKey}) {
        tab->selectShowTarget(key);
        QCoreApplication::processEvents();
        EXPECT_EQ(snackBars->message(), u"Add photos before starting a show"_s) << key.toStdString();
        EXPECT_EQ(snackBars->actionLabel(), u"Add"_s);
        EXPECT_FALSE(sessions().state().any());
    }
    // Set before the action is pressed, so that the request finds an answer: a success with no
    // photos in it.
    world.host.answer(u"pickGalleryPhotos"_s, [](const QVariantMap&, auto respond) {
        respond(ChannelReply::success(QVariantList{}));
    });
    snackBars->pressAction();
    EXPECT_TRUE(processEventsUntil(
        [&] { return world.host.calls.contains(u"pickGalleryPhotos jpg,jpeg,png,webp,bmp,gif"_s); }));
}

TEST_F(ShowTab, theStartsMessagesAreTheTabsSnackBarsWhileItIsMounted) {
    EXPECT_TRUE(tab->isMounted());
    tab->showErrorMessage(u"Bravo: Busy with another show"_s);
    // The colours follow the latest message, so the information shown next has to clear them
    // again.
    EXPECT_TRUE(snackBars->errorColors());
    EXPECT_EQ(snackBars->message(), u"Bravo: Busy with another show"_s);
    tab->showInfoMessage(u"1 unavailable photo was skipped"_s);
    EXPECT_FALSE(snackBars->errorColors());
    tab->unmount();
    EXPECT_FALSE(tab->isMounted());
}

TEST_F(ShowTab, needHelpOpensTheShippedGuideInTheLanguageWhereItHasIt) {
    tab->openGuide();
    ASSERT_EQ(opened.size(), 1);
    // The page ships as a program resource, which a browser cannot read, so a copy on disk is what
    // gets opened.
    ASSERT_TRUE(opened[0].isLocalFile());
    QFile page(opened[0].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (const char* fact : {"TCP", "41287", "UDP", "5353", "sudo ufw allow 41287/tcp", "firewall-cmd"})
        EXPECT_TRUE(text.contains(QLatin1String(fact))) << fact;

    // German has a page of its own; Japanese has none and falls back to the English one.
    EXPECT_EQ(GuidePage::shippedResource(AppLocale::De), u":/vistrela/assets/guide/de.html"_s);
    EXPECT_EQ(GuidePage::shippedResource(AppLocale::Ja), u":/vistrela/assets/guide/en.html"_s);
    // A configured address is returned as it stands, whatever the folder and the language.
    EXPECT_EQ(GuidePage::url(u"https://guide.example/"_s, guideFolder.path(), AppLocale::En),
              QUrl(u"https://guide.example/"_s));
    EXPECT_EQ(GuidePage::url(QString(), guideFolder.path(), AppLocale::De)->fileName(), u"de.html"_s);
}

// A guide that cannot be written into its folder, or a browser that does not open it: the user reads
// that it failed instead of a button that seems to do nothing.
TEST_F(ShowTab, needHelpTellsWhenTheGuideCannotBeWrittenOrOpened) {
    // The first pass fails at writing, so the browser is never asked and `opened` stays at 0; the
    // second writes the page and is refused by the browser, so `opened` is 1. Both end in the same
    // message.
    for (const bool writable : {false, true}) {
        QFile blocker(guideFolder.filePath(u"blocked"_s));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ShowTabController::Dependencies dependencies = showTabDependencies(container());
        dependencies.snackBars = snackBars;
        dependencies.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return browserOpens;
        };
        dependencies.guideUrl = QString();
        // A folder below a plain file cannot be made.
        dependencies.guideFolder = writable ? guideFolder.path() : blocker.fileName() + u"/guide"_s;
        // In the first pass the browser would accept, which leaves the folder as the only cause of
        // the failure.
        browserOpens = !writable;
        ShowTabController failing(std::move(dependencies));
        // Takes away the message of the pass before, which would otherwise satisfy the checks
        // below.
        snackBars->dismiss();

        failing.openGuide();
        EXPECT_TRUE(snackBars->visible()) << writable;
        EXPECT_TRUE(snackBars->errorColors());
        EXPECT_EQ(snackBars->message(), u"Could not open the guide"_s);
        EXPECT_EQ(opened.size(), writable ? 1 : 0);
        // The count is per pass, so the addresses recorded so far are dropped.
        opened.clear();
    }
}

} // namespace

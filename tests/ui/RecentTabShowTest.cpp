/*
 * Runs a real show between two paired installations in one process, then drives the recent tab's
 * controller over the source's own providers instead of hand-built albums. The fixture pairs the
 * devices and attaches a fake view that records and answers the navigator's questions. The test
 * then follows one album from being recorded by the show, through its card's checks and the loss
 * of a photo, to being opened and shown again. Library, page and display share state through the
 * two installations' containers, so most steps wait on the event loop until the effect has
 * arrived.
 */
#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "gallery/fixtures/FakeNavigatorView.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryAvailabilityProvider.h"
#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/session/IncomingGallerySession.h"
#include "network/favorites/FavoritesProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/home/HomeProviders.h"
#include "ui/kit/KitProviders.h"
#include "ui/recent/RecentAlbumsModel.h"
#include "ui/recent/RecentChipsModel.h"
#include "ui/recent/RecentProviders.h"
#include "ui/recent/RecentTabPageController.h"
#include "ui/tabs/HomeTabNotifier.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A show between two installations on loopback TLS, as users start one, and then the source's recent tab
// over the source's own library, availability checks and favourites, with the library kept in its file;
// what the tab opens is shown again.
class RecentTabAfterAShow : public ::testing::Test {
protected:
    // Pairing comes first because both shows in the test are started towards the device it
    // returns.
    void SetUp() override {
        display_ = world_.pair();
        navigator().attach(&view_);
    }

    // The page goes first, while the providers it was built on are still there. Each side then
    // ends its session without notifying the other, so neither end depends on a message getting
    // through.
    void TearDown() override {
        page_.reset();
        navigator().attach(nullptr);
        world_.source.pages->closeAll();
        test::waitFor(world_.source.controller().endOutgoingSession(
            GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
        test::waitFor(world_.display.controller().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
        world_.display.pages->closeAll();
        // What the ready session set off on its own runs out: the first picture made ahead.
        processEventsUntil([&] { return tracedStartingWith(u"PREP first rendition"_s) > 0; });
    }

    // Counts matching records instead of returning a bool; the prefix is what follows the
    // "[Gallery] " tag, so a message that merely contains the text further on is not counted.
    qsizetype tracedStartingWith(const QString& prefix) const {
        return std::count_if(log_.records().begin(), log_.records().end(), [&](const LogRecord& record) {
            return record.message.startsWith(u"[Gallery] "_s + prefix);
        });
    }

    ProviderContainer& source() { return world_.source.installation->container(); }
    AppNavigator& navigator() { return source().get(appNavigatorProvider); }
    GalleryLibraryNotifier& library() { return source().get(galleryLibraryProvider); }

    // Recent is made the current tab before the page is built, because cards check their photos
    // only while it is current. The returned reference lasts until the next call or TearDown,
    // since page_ owns the controller.
    RecentTabPageController& recentTab() {
        source().get(homeTabProvider).dispatch(SetHomeTabAction{HomeTab::Recent});
        page_ = std::make_unique<RecentTabPageController>(RecentTabPageController::Dependencies{
            .library = source().read(galleryLibraryProvider),
            .availability = source().read(galleryAvailabilityProvider),
            .favorites = source().read(favoritesProvider),
            .homeTab = source().read(homeTabProvider),
            .targetSelection = source().read(recentTargetSelectionProvider),
            .dialogs = source().read(dialogHostProvider),
            .snackBars = source().read(snackBarsProvider),
            .clock = source().read(clockProvider),
            .onShowTab = [this] { showTabs_ += 1; },
            .onSelectionModeChanged = [](bool) {},
        });
        return *page_;
    }

    // The library file as the source wrote it.
    QString storedLibrary() {
        // The save is awaited before the file is opened, so what is read includes the library's
        // latest change.
        test::waitFor(library().save());
        QFile file(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                       .filePath(GalleryLibraryFile::fileName));
        // A file that cannot be opened reads as empty text. The test therefore also looks for
        // names that must be present: a check for an absent name alone would pass on an empty
        // result.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    // Members are built in this order and destroyed in reverse: the log is capturing before the
    // world starts and outlives it, and the clock exists before world_ takes it.
    LogCapture log_;
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SessionWorld world_{clock_};
    Device display_;
    FakeNavigatorView view_;
    std::shared_ptr<FakeSessionStartPage> startPage_ = std::make_shared<FakeSessionStartPage>();
    std::unique_ptr<RecentTabPageController> page_;
    int showTabs_ = 0;
};

TEST_F(RecentTabAfterAShow, theShownSelectionIsListedUnderTheDisplayAndOpensWithoutItsDeletedPhoto) {
    QList<GalleryItem> photos;
    // The sizes passed are 64, 65 and 66 by 48, so no two photos are made from the same arguments.
    for (int index = 0; index < 3; ++index)
        photos.append(world_.fileItem(u"photo-%1.jpg"_s.arg(index),
                                      testimages::encode(testimages::halves(64 + index, 48))));
    test::waitFor(world_.source.controller().startOutgoingSession(startPage_, photos, display_));
    // The show is up on the display, and the source has kept its selection as a recent album.
    ASSERT_TRUE(processEventsUntil([&] {
        // The state is read again on every turn, as outgoing may be empty at first. Both
        // conditions are awaited together, so the test does not rely on whether the phase or the
        // album changes first.
        const std::optional<OutgoingGallerySession>& outgoing = world_.source.controller().state().outgoing;
        return outgoing && outgoing->phase == QLatin1String("ready") &&
               !library().state().recentAlbums.isEmpty();
    })) << startPage_->errors.join(u'\n').toStdString();
    ASSERT_EQ(library().state().recentAlbums.size(), 1);
    // A copy, because the library's album loses a photo and gains a use later while the id from
    // this moment is still needed.
    const RecentAlbum recorded = library().state().recentAlbums.front();

    RecentTabPageController& tab = recentTab();
    // Fatal mode aborts at the first inconsistent model signal. Being locals, the testers are gone
    // before TearDown destroys the models they watch.
    QAbstractItemModelTester chipsTester(tab.chips(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester albumsTester(tab.albums(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The display's chip alone, chosen, with the display's name and type.
    ASSERT_EQ(tab.chips()->rowCount(), 1);
    const QModelIndex chip = tab.chips()->index(0, 0);
    EXPECT_EQ(chip.data(RecentChipsModel::LabelRole), QVariant(u"Bravo"_s));
    EXPECT_EQ(chip.data(RecentChipsModel::IconNameRole), QVariant(u"computer"_s));
    EXPECT_TRUE(chip.data(RecentChipsModel::SelectedRole).toBool());
    ASSERT_EQ(tab.albums()->rowCount(), 1);
    // A plain index is not kept up to date when the model changes, so the reads after cardShown
    // fetch row 0 anew.
    const QModelIndex card = tab.albums()->index(0, 0);
    EXPECT_EQ(card.data(RecentAlbumsModel::AlbumIdRole), QVariant(recorded.id));
    EXPECT_EQ(card.data(RecentAlbumsModel::PhotoCountRole), QVariant(3));
    EXPECT_EQ(card.data(RecentAlbumsModel::UseCountRole), QVariant(u"1"_s));

    // In view, the card finds its photos there, with the files on disk.
    tab.cardShown(recorded.id);
    // The count is -1 while the check is running, so 0 here is an answer. The preview is awaited
    // as well because the two checks finish separately.
    ASSERT_TRUE(processEventsUntil([&] {
        return tab.albums()->index(0, 0).data(RecentAlbumsModel::UnavailableCountRole).toInt() == 0 &&
               tab.albums()->index(0, 0).data(RecentAlbumsModel::PreviewReadyRole).toBool();
    }));
    // The collage takes at most four available photos, so all three are in it.
    EXPECT_EQ(tab.albums()->index(0, 0).data(RecentAlbumsModel::PreviewKeysRole).toStringList().size(), 3);

    // A photo deleted since: opening the album asks, and the confirmed removal opens the rest.
    ASSERT_TRUE(QFile::remove(*photos[1].path));
    // The selection is emptied first, so whatever it holds afterwards was put there by opening the
    // album.
    library().setWorkingSelection({});
    test::waitFor(tab.openAlbum(recorded.id));
    EXPECT_EQ(view_.questions,
              QStringList{u"Remove unavailable photos? / This album contains 1 unavailable photo."_s});
    // The middle photo is dropped and the other two keep their order: 0, 1, 2 becomes 0, 2.
    EXPECT_EQ(library().state().workingSelection, (QList<GalleryItem>{photos[0], photos[2]}));
    EXPECT_EQ(showTabs_, 1);
    ASSERT_EQ(library().state().recentAlbums.size(), 1);
    EXPECT_EQ(library().state().recentAlbums.front().orderedItems,
              (QList<GalleryItem>{photos[0], photos[2]}));

    const QString stored = storedLibrary();
    EXPECT_TRUE(stored.contains(u"photo-0.jpg"_s));
    EXPECT_TRUE(stored.contains(u"photo-2.jpg"_s));
    EXPECT_FALSE(stored.contains(u"photo-1.jpg"_s)) << stored.toStdString();

    // Shown again from there: the display gets the two photos, and the album counts its second use.
    test::waitFor(world_.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = true, .rescan = false}));
    // This time the display is notified, and its old session must be gone before the next show
    // starts, so the incoming session found below is the new one.
    ASSERT_TRUE(processEventsUntil([&] { return !world_.display.controller().state().incoming; }));
    test::waitFor(world_.source.controller().startOutgoingSession(
        startPage_, library().state().workingSelection, display_));
    ASSERT_TRUE(processEventsUntil([&] {
        // Both the announced count and the items held must be 2, so the wait does not end on a
        // session whose list is still incomplete. The use count goes from 1 to 2 with the second
        // show.
        const std::optional<IncomingGallerySession>& incoming = world_.display.controller().state().incoming;
        return incoming && incoming->itemCount == 2 && incoming->items.size() == 2 &&
               library().state().recentAlbums.front().totalUseCount() == 2;
    })) << startPage_->errors.join(u'\n').toStdString();
    ASSERT_EQ(library().state().recentAlbums.size(), 1);
    // Same id and still one album: showing the remaining two photos counted as another use of the
    // recorded album and added no second entry.
    EXPECT_EQ(library().state().recentAlbums.front().id, recorded.id);
    // The page was never rebuilt by the test, so the new count reached the card through the
    // library's change.
    EXPECT_EQ(tab.albums()->index(0, 0).data(RecentAlbumsModel::UseCountRole), QVariant(u"2"_s));
}

} // namespace

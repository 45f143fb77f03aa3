/*
 * Runs slideshows on the source installation of a SessionWorld and checks the session state, the
 * pages opened, the messages to the user and the log. A test starts a show with start, which keeps
 * the unfinished task, and uses settle to run the event loop until the availability check has left
 * the session ready, failed or gone. Closing the player then completes the task. The host's
 * answers can be held back with holdTheCheck to act in the middle of the check. Time comes from a
 * FakeClock, so autoplay moves only when a test advances it and logged durations are exact.
 */
#include "core/channel/ChannelReply.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/session/GallerySessionController.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString localShowLogger = QStringLiteral("GallerySession");

} // namespace

// A slideshow on this computer's own screen: the source's installation of the session world shows its
// own files, with its real availability check, library and settings, and fake player pages.
class LocalShow : public testing::Test {
protected:
    // The order matters: a check still held would keep the preparation waiting, and the start's
    // task completes only once its player is closed. The session is ended last for tests that
    // leave one behind.
    void TearDown() override {
        releaseTheCheck();
        pages().closeAll();
        // Tests that wait for the task themselves reset started_ afterwards, since a task that was
        // moved from must not be awaited again.
        if (started_)
            test::waitFor(std::move(*started_));
        test::waitFor(controller().endLocalSession());
        // A ready show keeps its selection on its own; let that write finish.
        processEventsUntil([&] {
            // Comparing counts fits any number of shows: 0 and 0 when none became ready, 3 and 3
            // after the shuffle test.
            return tracedStartingWith(QStringLiteral("PREP recent write")) ==
                   tracedStartingWith(QStringLiteral("PREP local ready"));
        });
    }

    GallerySessionController& controller() { return world_.source.controller(); }
    FakeSessionPages& pages() { return *world_.source.pages; }
    SettingsNotifier& settings() { return world_.source.installation->settings(); }

    // Photo files of the source's folder; those listed as missing are gone again before the show.
    QList<GalleryItem> photos(int count, const QSet<int>& missing = {}) {
        QList<GalleryItem> items;
        for (int index = 0; index < count; ++index) {
            // The number is padded to two digits, so index 7 gives local-07.jpg.
            GalleryItem item =
                world_.fileItem(QStringLiteral("local-%1.jpg").arg(index, 2, 10, QLatin1Char('0')), "photo");
            // The file goes after its item was made, so the item looks like a photo that vanished
            // after it was selected.
            if (missing.contains(index))
                QFile::remove(*item.path);
            items.append(item);
        }
        return items;
    }

    // Starts the show; the start itself lasts until its player closes.
    void start(const QList<GalleryItem>& items) {
        // The task is stored instead of awaited: waiting here would block until the player closes,
        // which the test itself has to do later.
        started_.emplace(controller().startLocalSession(page_, items));
    }
    // Runs until the preparation has come to an end: the session ready, failed or gone.
    void settle() {
        ASSERT_TRUE(processEventsUntil([&] {
            // A session that is gone counts as settled too, so a caller must know that one is left
            // before it dereferences the state.
            const std::optional<LocalGallerySession>& local = controller().state().local;
            return !local || !local->preparing;
        }));
    }

    // The host keeps its answers about the photos' files until released: the check waits meanwhile.
    void holdTheCheck() {
        world_.host.answer(QStringLiteral("resolveSecurityScopedBookmark"),
                           [this](const QVariantMap& arguments, MethodChannel::Respond respond) {
                               // Keeping the responder leaves the request open; the controller
                               // goes on waiting until releaseTheCheck calls it.
                               held_.append({arguments, std::move(respond)});
                           });
    }
    void releaseTheCheck() {
        // Normal answers come back first, so requests that follow the released ones are not held
        // again.
        world_.host.resolveBookmarksAsPaths();
        // The exchange empties held_ before any answer goes out. The loop then runs over its own
        // list even if an answer leads to new requests, and a second release, as in TearDown,
        // finds nothing to answer twice.
        for (auto& [arguments, respond] : std::exchange(held_, {})) {
            const QString bookmark = arguments.value(QStringLiteral("bookmarkData")).toString();
            // The bookmark text serves as the path as well, so the check looks at the file of that
            // name and finds it present or missing.
            respond(ChannelReply::success(QVariantMap{{QStringLiteral("path"), bookmark},
                                                      {QStringLiteral("bookmarkData"), bookmark},
                                                      {QStringLiteral("accessStarted"), true},
                                                      {QStringLiteral("stale"), false}}));
        }
    }
    bool checkIsHeld() {
        // Waits for the first request to arrive and gives false if none does, so tests can assert
        // that the check is really under way before they act.
        return processEventsUntil([&] { return !held_.isEmpty(); });
    }

    bool traced(const QString& line) const {
        return log_.count(localShowLogger, QStringLiteral("[Gallery] ") + line) > 0;
    }
    // Counts by the start of the message and from any logger, for lines whose ending varies or
    // whose number matters.
    qsizetype tracedStartingWith(const QString& prefix) const {
        return std::count_if(log_.records().begin(), log_.records().end(), [&](const LogRecord& record) {
            return record.message.startsWith(QStringLiteral("[Gallery] ") + prefix);
        });
    }

    // Declared before the world, whose initializer takes it. Members are destroyed in reverse
    // order, so the kept task and the held responders go before the world they belong to.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SessionWorld world_{clock_};
    std::shared_ptr<FakeSessionStartPage> page_ = std::make_shared<FakeSessionStartPage>();
    std::optional<QCoro::Task<>> started_;
    QList<std::pair<QVariantMap, MethodChannel::Respond>> held_;
    LogCapture log_;
};

TEST_F(LocalShow, playsTheAvailablePhotosReportsTheSkippedOnesAndEndsWhenThePlayerCloses) {
    const QList<GalleryItem> selection = photos(10, {2, 5, 9});
    QList<GalleryItem> available = selection;
    // Removed from the back, so that taking out one index does not shift those still to be
    // removed.
    available.removeAt(9);
    available.removeAt(5);
    available.removeAt(2);
    test::waitFor(settings().set<&SettingsState::slideshowAutoplay>(true));

    start(selection);
    // Checked before the event loop runs again: the player opens at once and shows the
    // preparation, not only the finished show.
    EXPECT_EQ(pages().pushed, QList<SessionPages::Page>{SessionPages::Page::localPlayer});
    EXPECT_TRUE(world_.source.networkLog().contains(
        QStringLiteral("[Gallery] START local preparing items=10 display@1280")));
    EXPECT_TRUE(world_.source.wakeLock->held);
    settle();

    // A copy, because the autoplay and the closing below change the controller's state.
    const LocalGallerySession ready = *controller().state().local;
    EXPECT_EQ(ready.phase, QStringLiteral("ready"));
    EXPECT_EQ(ready.items, available);
    EXPECT_EQ(ready.progressDone, 7);
    // The total follows the photos kept: ten were to be checked, three are gone, seven remain.
    EXPECT_EQ(ready.progressTotal, 7);
    EXPECT_FALSE(ready.error.has_value());
    EXPECT_FALSE(ready.state.shuffle);
    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("3 unavailable photos were skipped")});
    // The elapsed time is exactly zero because nobody has advanced the fake clock yet.
    EXPECT_TRUE(traced(QStringLiteral("PREP local ready items=7 elapsedMs=0")));

    // The selection is kept as shown on this computer, which has no fingerprint.
    ASSERT_TRUE(processEventsUntil(
        [&] { return traced(QStringLiteral("PREP recent write completed items=7 elapsedMs=0")); }));
    const QList<RecentAlbum> recents =
        world_.source.installation->container().get(galleryLibraryProvider).state().recentAlbums;
    ASSERT_EQ(recents.size(), 1);
    EXPECT_EQ(recents.front().orderedItems, available);
    ASSERT_EQ(recents.front().targets.size(), 1);
    EXPECT_FALSE(recents.front().targets.front().fingerprint.has_value());
    EXPECT_EQ(recents.front().targets.front().alias, QStringLiteral("This Device"));
    EXPECT_EQ(recents.front().targets.front().deviceType, DeviceType::Linux);

    // The autoplay runs from "ready" over the kept photos only.
    ASSERT_TRUE(ready.state.playing);
    // One full interval moves the show by one photo, from index 0 to 1.
    clock_->advance(std::chrono::seconds(ready.state.intervalSeconds));
    EXPECT_EQ(controller().state().local->state.currentIndex, 1);

    // A player closed by other means than its end button takes its show with it.
    pages().closeTop();
    test::waitFor(std::move(*started_));
    // Leaves nothing for TearDown to await a second time.
    started_.reset();
    EXPECT_FALSE(controller().state().any());
    EXPECT_TRUE(world_.source.networkLog().contains(QStringLiteral("[Gallery] STOP local reason=display")));
    EXPECT_FALSE(world_.source.wakeLock->held);
}

TEST_F(LocalShow, aSelectionWithNothingLeftFailsAndWaitsForTheUserToLeave) {
    start(photos(3, {0, 1, 2}));
    settle();

    const LocalGallerySession failed = *controller().state().local;
    EXPECT_EQ(failed.phase, QStringLiteral("failed"));
    EXPECT_FALSE(failed.preparing);
    EXPECT_EQ(failed.error, QStringLiteral("None of the selected photos are available"));
    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("None of the selected photos are available")});
    EXPECT_EQ(tracedStartingWith(QStringLiteral("PREP local ready")), 0);
    // Nothing plays: the player shows the message until it is closed.
    clock_->advance(60s);
    // Comparing the whole session shows that a minute of clock time changed neither its index nor
    // its message.
    EXPECT_EQ(controller().state().local, failed);

    test::waitFor(controller().endLocalSession());
    EXPECT_TRUE(world_.source.networkLog().contains(QStringLiteral("[Gallery] STOP local reason=display")));
}

TEST_F(LocalShow, theProgramsQuitGivesItsReason) {
    start(photos(2));
    settle();
    // Called without a reason, as in the other tests, the same end is logged as "display".
    test::waitFor(controller().endLocalSession(SessionStopReason::Quit));
    EXPECT_TRUE(world_.source.networkLog().contains(QStringLiteral("[Gallery] STOP local reason=quit")));
}

TEST_F(LocalShow, theShuffleSettingShufflesTheReadyShowOfAtLeastTwoPhotos) {
    struct Case {
        int count;
        bool shuffled;
    };
    // A single photo has no other order, so the setting leaves that show unshuffled at revision 0.
    // With two or three photos the shuffle counts as one change of state and of order, and the
    // order lists every photo once by its length of 2 or 3.
    for (const Case& example : {Case{3, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(example.count);
        test::waitFor(settings().set<&SettingsState::slideshowShuffle>(true));
        start(photos(example.count));
        settle();

        const PresentationState presentation = controller().state().local->state;
        EXPECT_EQ(presentation.shuffle, example.shuffled);
        EXPECT_EQ(presentation.revision, example.shuffled ? 1 : 0);
        EXPECT_EQ(presentation.orderRevision, example.shuffled ? 1 : 0);
        EXPECT_EQ(presentation.shuffleOrder.size(), example.shuffled ? example.count : 0);
        EXPECT_EQ(presentation.currentIndex, 0);

        // The show has to be over before the next round, because a start beside a running session
        // is ignored.
        pages().closeAll();
        test::waitFor(std::move(*started_));
        started_.reset();
    }
}

TEST_F(LocalShow, whilePreparingCommandsAreIgnoredAndTheIndexIsKeptWithinThePhotosLeft) {
    // Has to come before the start, or the check could be answered before the test can act.
    holdTheCheck();
    start(photos(10, {7, 8, 9}));
    ASSERT_TRUE(checkIsHeld());
    const LocalGallerySession preparing = *controller().state().local;
    EXPECT_TRUE(preparing.preparing);
    EXPECT_EQ(preparing.phase, QStringLiteral("availability"));
    EXPECT_EQ(preparing.progressTotal, 10);

    // Keys and the autoplay wait for the check.
    controller().applyDisplayCommand(QStringLiteral("next"));
    controller().applyDisplayCommand(QStringLiteral("jump"), 9);
    controller().applyDisplayCommand(QStringLiteral("shuffle"), true);
    clock_->advance(60s);
    // Neither the three commands nor the minute of clock time may leave a trace in the session,
    // not even in its revision.
    EXPECT_EQ(controller().state().local, preparing);

    // A position beyond what the check keeps, as an older record of the show might hold it.
    LocalGallerySession beyond = preparing;
    // Seven of ten photos remain, with indexes 0 to 6, so 9 has to come back to 6.
    beyond.state.currentIndex = 9;
    controller().publishState(controller().state().withLocal(beyond));
    releaseTheCheck();
    settle();
    EXPECT_EQ(controller().state().local->items.size(), 7);
    EXPECT_EQ(controller().state().local->state.currentIndex, 6);
}

TEST_F(LocalShow, aShowEndedDuringTheCheckIsNotRevivedByItsResult) {
    holdTheCheck();
    start(photos(4, {1}));
    ASSERT_TRUE(checkIsHeld());

    test::waitFor(controller().endLocalSession());
    EXPECT_TRUE(world_.source.networkLog().contains(QStringLiteral("[Gallery] STOP local reason=display")));
    releaseTheCheck();
    // Waiting for this line proves that the late result reached the preparation. Without it the
    // checks below could pass merely because the result had not arrived yet.
    ASSERT_TRUE(processEventsUntil(
        [&] { return traced(QStringLiteral("PREP local cancelled after availability")); }));
    EXPECT_FALSE(controller().state().any());
    // One photo was missing, yet the user hears nothing of it, since the show it belonged to is
    // over.
    EXPECT_TRUE(page_->errors.isEmpty());
    EXPECT_EQ(tracedStartingWith(QStringLiteral("PREP local ready")), 0);
}

TEST_F(LocalShow, nothingStartsWithoutPhotosOrBesideAnotherSession) {
    // The wait returns although no player is closed, because an empty selection opens none.
    test::waitFor(controller().startLocalSession(page_, {}));
    EXPECT_FALSE(controller().state().any());

    // This installation displays a show of another one.
    GallerySessionController& display = world_.display.controller();
    world_.startIncoming(world_.startOutgoing(photos(2)));
    // Kept for comparison: the refused start must leave the running incoming session exactly as it
    // was.
    const GallerySessionState displaying = display.state();
    test::waitFor(display.startLocalSession(page_, photos(2)));
    EXPECT_EQ(display.state(), displaying);
    EXPECT_TRUE(world_.display.pages->pushed.isEmpty());
    EXPECT_EQ(tracedStartingWith(QStringLiteral("START local")), 0);
    EXPECT_EQ(world_.display.wakeLock->onCalls, 0);

    test::waitFor(display.endIncomingSession(GallerySessionController::EndIncoming{.rescan = false}));
    // The display has already ended its side above, so the source ends without telling it.
    test::waitFor(world_.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    EXPECT_TRUE(pages().pushed.isEmpty());
}

TEST_F(LocalShow, aDesktopWithoutAWakeLockStillShowsAndAStartPageGoneMeanwhileEndsTheShow) {
    // Turning the lock off fails as well, which the end of the show below has to survive.
    world_.source.wakeLock->failing = true;
    start(photos(2));
    settle();
    EXPECT_EQ(controller().state().local->phase, QStringLiteral("ready"));
    EXPECT_EQ(log_.count(localShowLogger, QStringLiteral("Could not turn the wake lock on")), 1);
    pages().closeAll();
    test::waitFor(std::move(*started_));
    started_.reset();
    // The release's failure is logged and the end completes all the same.
    EXPECT_FALSE(controller().state().any());
    EXPECT_EQ(log_.count(localShowLogger, QStringLiteral("Could not turn the wake lock off")), 1);

    world_.source.wakeLock->failing = false;
    // Runs in the middle of the start, so the start page disappears after the session exists but
    // before the player opens.
    world_.source.wakeLock->whileTurningOn = [&] { page_->mounted = false; };
    test::waitFor(controller().startLocalSession(page_, photos(2)));
    EXPECT_FALSE(controller().state().any());
    // The one page is the first show's player; the second show ended before it pushed any. Its end
    // is logged all the same, which makes two STOP lines.
    EXPECT_EQ(pages().pushed.size(), 1);
    EXPECT_EQ(world_.source.networkLog().count(QStringLiteral("[Gallery] STOP local reason=display")), 2);
    EXPECT_FALSE(world_.source.wakeLock->held);
}

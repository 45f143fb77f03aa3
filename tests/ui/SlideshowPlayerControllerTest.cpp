/*
 * Drives a slideshow player controller through keys, taps, swipes, dialogs and window reports, and
 * checks what arrives in the show's state. Input goes to the player, the player changes the local
 * session, and the tests read the result back through shown(). Clock, window and dialogs are under
 * the test's control, so nothing moves until it advances, carries out or answers. Each test starts
 * with open(), which publishes the session before the player takes it.
 */
#include "ui/slideshow/SlideshowPlayerController.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/GallerySessionProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakePlayerWindow.h"
#include "support/WaitFor.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using namespace std::chrono_literals;

// The player of a local show on a real session controller, without a window: its page on a stack, its
// dialogs answered by the test.
class SlideshowPlayerControllerTest : public ::testing::Test {
protected:
    SlideshowPlayerControllerTest() {
        QObject::connect(dialogs_.get(), &DialogHost::dialogRequested,
                         [this](int id, const QString& view, const QVariantMap& properties) {
                             asked_.append({id, view, properties});
                         });
    }
    // Ends a show that the test left running, while the world is still alive. The Escape test has
    // already ended its own, hence the check.
    ~SlideshowPlayerControllerTest() override {
        if (sessions().state().local)
            test::waitFor(sessions().endLocalSession());
    }

    GallerySessionController& sessions() { return world_.source.controller(); }
    // Dereferences the optional session, so it is valid only while a local show exists. Once a
    // show may have ended, test state().local instead.
    const PresentationState& shown() { return sessions().state().local->state; }

    // A ready local show of `count` items, its player open on the stack.
    void open(int count, PresentationState state = {}) {
        LocalGallerySession local;
        local.sessionId = QStringLiteral("00112233445566778899aabbccddeeff");
        local.items = SessionWorld::namedItems(count);
        local.preparing = false;
        local.phase = QStringLiteral("ready");
        local.state = state;
        // The session must be published before takeSession() below, which looks for a show to
        // take. A failed ASSERT there leaves only open(), not the calling test.
        sessions().publishState(sessions().state().withLocal(local));
        // The tap test advances the clock by exactly this double tap interval, so the two values
        // change together.
        player_ = std::make_shared<SlideshowPlayerController>(SlideshowPlayerController::Dependencies{
            .page = {.pages = pages_,
                     .sessions = world_.source.installation->container().read(gallerySessionProvider),
                     .dialogs = dialogs_},
            .clock = clock_,
            .window = window_,
            .incoming = false,
            .desktop = true,
            .doubleTapInterval = 400ms,
        });
        ASSERT_TRUE(player_->takeSession());
        player_->showOn(pages_->openWithController(QStringLiteral("SlideshowPlayer.qml"), player_));
    }

    // Returns whether the player consumed the key; false means that it passes on.
    bool key(Qt::Key key, bool autoRepeat = false) { return player_->keyPressed(key, autoRepeat); }

    // One dialog request as it was emitted. The id is what answer() and dismiss() need to reach
    // that dialog.
    struct Asked {
        int id;
        QString view;
        QVariantMap properties;
    };

    // Declared first and so destroyed last, after the player and the page stack that work on its
    // session controller.
    SessionWorld world_;
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    std::shared_ptr<FakePlayerWindow> window_ = std::make_shared<FakePlayerWindow>();
    std::shared_ptr<PageNavigator> pages_ = std::make_shared<PageNavigator>();
    std::shared_ptr<DialogHost> dialogs_ = std::make_shared<DialogHost>();
    std::shared_ptr<SlideshowPlayerController> player_;
    // Grows over the whole test and is never cleared, so the second question is at index 1 even
    // when the first is long closed.
    QList<Asked> asked_;
};

TEST_F(SlideshowPlayerControllerTest, keysSteerTheShowAndRepeatsAndOtherKeysPassOn) {
    open(3);
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_EQ(shown().currentIndex, 1);
    EXPECT_FALSE(key(Qt::Key_Right, true));
    EXPECT_EQ(shown().currentIndex, 1);
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(shown().currentIndex, 0);
    EXPECT_TRUE(key(Qt::Key_Space));
    EXPECT_TRUE(shown().playing);
    // F and F11 toggle the same flag: F sets it here and F11 clears it again.
    EXPECT_TRUE(key(Qt::Key_F));
    EXPECT_TRUE(shown().fullscreen);
    EXPECT_TRUE(key(Qt::Key_F11));
    EXPECT_FALSE(shown().fullscreen);
    EXPECT_FALSE(key(Qt::Key_A));
    EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(SlideshowPlayerControllerTest, escapeInFullScreenOnlyLeavesItAndASecondOneAsksToEndTheShow) {
    PresentationState filling;
    filling.fullscreen = true;
    open(3, filling);
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(shown().fullscreen);
    EXPECT_TRUE(asked_.isEmpty());

    // The show is out of full screen now, so the same key asks instead.
    EXPECT_TRUE(key(Qt::Key_Escape));
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_EQ(asked_[0].view, QStringLiteral("ConfirmDialog.qml"));
    EXPECT_EQ(asked_[0].properties.value(QStringLiteral("title")).toString(), QStringLiteral("End show?"));
    EXPECT_EQ(asked_[0].properties.value(QStringLiteral("message")).toString(),
              QStringLiteral("The active slideshow will close on this device."));
    // While it is open nothing hides, and no second question comes.
    EXPECT_EQ(player_->controls().openDialogCount(), 1);
    // The key is still consumed while the question is open, not passed on.
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(asked_.size(), 1);

    // A refusal has to clear everything the question set up, or the next Escape could not ask
    // again.
    dialogs_->answer(asked_[0].id, false);
    EXPECT_EQ(player_->controls().openDialogCount(), 0);
    EXPECT_TRUE(sessions().state().local.has_value());
    EXPECT_FALSE(player_->ending());

    EXPECT_TRUE(key(Qt::Key_Escape));
    ASSERT_EQ(asked_.size(), 2);
    dialogs_->answer(asked_[1].id, true);
    // Ending the show finishes asynchronously, so the event loop has to turn until the session is
    // gone.
    EXPECT_TRUE(processEventsUntil([&] { return !sessions().state().local; }));
    // The page closed, and took the window out of the full screen it never had.
    EXPECT_EQ(pages_->depth(), 1);
}

TEST_F(SlideshowPlayerControllerTest, theDirectionOfAMoveFollowsTheWrapsAndTheTwoPhotoRule) {
    // Positions alone do not give the direction: the wrap from 0 to 3 raises the number but runs
    // backward, and the one from 3 to 0 lowers it but runs forward.
    open(4);
    const struct {
        const char* what;
        std::function<void()> move;
        int position;
        bool forward;
    } steps[] = {
        {"next", [&] { key(Qt::Key_Right); }, 1, true},
        {"previous", [&] { key(Qt::Key_Left); }, 0, false},
        {"wrap back to the last", [&] { key(Qt::Key_Left); }, 3, false},
        {"wrap on to the first", [&] { key(Qt::Key_Right); }, 0, true},
        {"a jump ahead", [&] { player_->jump(2); }, 2, true},
        {"a jump back", [&] { player_->jump(1); }, 1, false},
    };
    // The steps build on each other: each one starts at the position the step before it left, so
    // their order matters.
    for (const auto& step : steps) {
        step.move();
        EXPECT_EQ(player_->position(), step.position) << step.what;
        EXPECT_EQ(player_->forward(), step.forward) << step.what;
    }
}

// With two photos, going from 0 to 1 is both a step on and the wrap back to the last. The player
// reads it as the wrap, so it runs backward, and 1 to 0 runs forward.
TEST_F(SlideshowPlayerControllerTest, withTwoPhotosTheStepToTheSecondRunsBackward) {
    open(2);
    key(Qt::Key_Right);
    EXPECT_EQ(player_->position(), 1);
    EXPECT_FALSE(player_->forward());
    key(Qt::Key_Right);
    EXPECT_EQ(player_->position(), 0);
    EXPECT_TRUE(player_->forward());
}

TEST_F(SlideshowPlayerControllerTest, fullScreenFollowsTheShowWithoutEchoesAndIsLeftWhenThePlayerGoes) {
    PresentationState filling;
    filling.fullscreen = true;
    open(3, filling);
    // The first look applies the show's value.
    EXPECT_EQ(window_->requests, QList<bool>{true});
    // Takes one request off the fake's list, which is why the first true is missing from the
    // comparison after the two key presses.
    window_->carryOut();
    EXPECT_TRUE(shown().fullscreen);

    // F, F before the window manager answers: its late reports change nothing in the show.
    key(Qt::Key_F);
    key(Qt::Key_F);
    EXPECT_EQ(window_->requests, (QList<bool>{false, true}));
    // Taken after both presses. If the late report of false were written back, the show would
    // leave full screen and the revision would rise.
    const int revision = shown().revision;
    window_->carryOut();
    window_->carryOut();
    EXPECT_TRUE(shown().fullscreen);
    EXPECT_EQ(shown().revision, revision);

    // The system takes the window out: the show hears of it once.
    window_->becomes(false);
    // This change had no request behind it, so the show takes it over with a single new revision
    // and the window is not asked for what it already did.
    EXPECT_FALSE(shown().fullscreen);
    EXPECT_EQ(shown().revision, revision + 1);
    EXPECT_TRUE(window_->requests.isEmpty());

    key(Qt::Key_F);
    window_->carryOut();
    // The test's own pointer has to go as well as the page, or the player would live on.
    pages_->popToFirst();
    player_.reset();
    EXPECT_EQ(window_->requests, QList<bool>{false});
}

TEST_F(SlideshowPlayerControllerTest, thePickersAnswerSetsTheShowAndKeepsTheControlsUpMeanwhile) {
    PresentationState playing;
    playing.playing = true;
    open(3, playing);
    player_->openIntervalDialog();
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_EQ(asked_[0].view, QStringLiteral("IntervalPickerDialog.qml"));
    EXPECT_EQ(asked_[0].properties.value(QStringLiteral("seconds")).toInt(), 5);
    // One dialog at a time.
    player_->openTransitionDialog();
    EXPECT_EQ(asked_.size(), 1);
    // Far longer than the bar stays up without a dialog: the open picker alone holds it.
    clock_->advance(30s);
    EXPECT_TRUE(player_->overlayVisible());
    dialogs_->answer(asked_[0].id, 12);
    EXPECT_EQ(shown().intervalSeconds, 12);
    // The 30 seconds before the answer do not count, as the bar was still up when it came; 7
    // seconds later it is gone.
    clock_->advance(7s);
    EXPECT_FALSE(player_->overlayVisible());

    player_->openTransitionDialog();
    ASSERT_EQ(asked_.size(), 2);
    EXPECT_EQ(asked_[1].view, QStringLiteral("TransitionPickerDialog.qml"));
    dialogs_->answer(asked_[1].id, int(SlideshowTransitionType::Zoom));
    EXPECT_EQ(shown().transitionType, SlideshowTransitionType::Zoom);
    // The bar was hidden when this picker opened and is up after its answer.
    EXPECT_TRUE(player_->overlayVisible());

    // A dismissed picker sends nothing.
    player_->openIntervalDialog();
    dialogs_->dismiss(asked_[2].id);
    EXPECT_EQ(shown().intervalSeconds, 12);
}

TEST_F(SlideshowPlayerControllerTest, theBarsTextsAndTheShownItemStayWithinTheItemsThePageHas) {
    PresentationState past;
    // The largest 32-bit int: adding one to it for the text would overflow. The position is held
    // to the last of three items instead, giving "3 / 3" and the zero-based key "2".
    past.currentIndex = 2147483647;
    open(3, past);
    EXPECT_EQ(player_->positionText(), QStringLiteral("3 / 3"));
    EXPECT_EQ(player_->slideKey(), QStringLiteral("2"));
    EXPECT_EQ(player_->displayEdge(), 3840);

    // An order entry past the items shows the placeholder: no key, no picture.
    LocalGallerySession local = *sessions().state().local;
    local.state.shuffle = true;
    // The position stays held to 2, where the order names item 9, while the items run from 0 to 2.
    local.state.shuffleOrder = {0, 1, 9};
    sessions().publishState(sessions().state().withLocal(local));
    EXPECT_EQ(player_->slideKey(), QString());
    EXPECT_EQ(player_->slideSource(), QString());
}

TEST_F(SlideshowPlayerControllerTest, aTapTogglesTheBarOnlyOnceTheDoubleTapIntervalPassed) {
    open(3);
    player_->tapped();
    // The bar does not react yet, since a second tap could still follow.
    EXPECT_TRUE(player_->overlayVisible());
    clock_->advance(400ms);
    EXPECT_FALSE(player_->overlayVisible());

    // A double tap toggles full screen and leaves the bar as it was.
    player_->tapped();
    player_->doubleTapped();
    // Well past 400ms: had the double tap not cancelled the first tap's pending toggle, the bar
    // would be up again.
    clock_->advance(1s);
    EXPECT_FALSE(player_->overlayVisible());
    EXPECT_TRUE(shown().fullscreen);

    player_->swiped(-400);
    EXPECT_EQ(shown().currentIndex, 1);
    // The swipe of -400 moved on from 0 to 1; 100 the other way turns nothing back.
    player_->swiped(100);
    EXPECT_EQ(shown().currentIndex, 1);
}

} // namespace

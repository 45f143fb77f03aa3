/*
 * Drives the remote control's controller with taps, swipes, bar actions and dialog answers, and
 * checks which commands reach the display and when the page closes. open() starts a session,
 * publishes it with control granted and puts the page on the navigator; it has to run before page_
 * is used. Commands collect in display_ and are not cleared, so sent() returns the whole list
 * since the start and later expectations repeat the earlier actions. The dialogs' ids collect in
 * asked_ in the order of asking, and a test answers them by position.
 */
#include "ui/session/RemoteControlPageController.h"
#include "gallery/fixtures/FakeDisplaySessions.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/server/ServerSessionsProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QStringList actionsOf(const QList<Json>& commands) {
    QStringList actions;
    for (const Json& command : commands)
        actions.append(QString::fromStdString(command.value("action", std::string())));
    // A command without an action becomes an empty string, so it still shows up in the comparison.
    return actions;
}

// The remote control of a running show, without a window, against a display whose session API plays the
// display's rules on its real server over loopback TLS; its dialogs are answered by the test.
class RemoteControlPageControllerTest : public ::testing::Test {
protected:
    RemoteControlPageControllerTest() {
        // Records the id and leaves the dialog open until the test answers or dismisses it.
        QObject::connect(dialogs_.get(), &DialogHost::dialogRequested,
                         [this](int id, const QString&, const QVariantMap&) { asked_.append(id); });
    }
    ~RemoteControlPageControllerTest() override {
        // Ends a session that is still running while the members it uses exist. The display is not
        // notified, so this also works after a test has stopped its server.
        test::waitFor(sessions().endOutgoingSession(
            GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    }

    GallerySessionController& sessions() { return world_.source.controller(); }

    void open(int count, DeviceType displayType = DeviceType::Linux) {
        QList<GalleryItem> items = SessionWorld::namedItems(count);
        OutgoingGallerySession started = world_.startOutgoing(items);
        // These are changes to a local copy; they take effect with publishState() below, which
        // must come before the page takes the session.
        started.canSourceControl = true;
        started.device.deviceType = displayType;
        sessions().publishState(sessions().state().withOutgoing(started));
        display_->shownItems = count;
        page_ = std::make_shared<RemoteControlPageController>(RemoteControlPageController::Dependencies{
            .page = {.pages = pages_,
                     .sessions = world_.source.installation->container().read(gallerySessionProvider),
                     .dialogs = dialogs_},
            .clock = pageClock_,
            .snackBars = snackBars_,
            .doubleTapInterval = 400ms,
        });
        ASSERT_TRUE(page_->takeSession());
        // The navigator's depth is 2 from here on and returns to 1 when the page closes, which the
        // tests use to see whether it is still open.
        page_->showOn(pages_->openWithController(QStringLiteral("RemoteControlPage.qml"), page_));
    }

    // The actions the display has received once `count` of them arrived, however long loopback TLS
    // takes on a loaded machine, and whatever else came in the 200 ms after.
    QStringList sent(qsizetype count) {
        // With a count of 0 this condition holds from the start and just the 200 ms below remain,
        // which is how the tests show that nothing was sent.
        processEventsUntil([&] { return display_->commandBodies.size() >= count; });
        processEventsUntil([] { return false; }, 200);
        return actionsOf(display_->commandBodies);
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    // Separate from the session world's clock, so a test can run out the double-tap interval
    // without moving the session's time.
    std::shared_ptr<FakeClock> pageClock_ = std::make_shared<FakeClock>();
    std::shared_ptr<FakeDisplaySessions> display_ = std::make_shared<FakeDisplaySessions>();
    // Members are initialised in the order of declaration, so clock_ and display_ have to stay
    // above this one.
    SessionWorld world_{clock_, {overrideProvider<ServerSessions>(serverSessionsProvider, display_)}};
    std::shared_ptr<PageNavigator> pages_ = std::make_shared<PageNavigator>();
    std::shared_ptr<DialogHost> dialogs_ = std::make_shared<DialogHost>();
    std::shared_ptr<SnackBars> snackBars_ = std::make_shared<SnackBars>(SnackBars::Dependencies{pageClock_});
    std::shared_ptr<RemoteControlPageController> page_;
    QList<int> asked_;
};

TEST_F(RemoteControlPageControllerTest,
       aTapIsSentOnlyAfterTheDoubleTapIntervalAndADoubleTapOnlyAsFullScreen) {
    open(3);
    page_->tapped();
    // Real time passes in sent(), but the page's clock stands still, so the tap keeps waiting.
    EXPECT_EQ(sent(0), QStringList{});
    pageClock_->advance(400ms);
    EXPECT_EQ(sent(1), QStringList{QStringLiteral("toggleControls")});

    page_->tapped();
    page_->doubleTapped();
    // Well past the 400 ms: a tap still pending behind the double tap would be sent now as a
    // second toggleControls.
    pageClock_->advance(1s);
    EXPECT_EQ(sent(2), (QStringList{QStringLiteral("toggleControls"), QStringLiteral("fullscreen")}));

    // A swipe of 300 steps back, while one of -100 sends nothing; a fourth action would show in
    // the wait of sent().
    page_->swiped(300);
    page_->swiped(-100);
    EXPECT_EQ(sent(3), (QStringList{QStringLiteral("toggleControls"), QStringLiteral("fullscreen"),
                                    QStringLiteral("previous")}));
}

TEST_F(RemoteControlPageControllerTest, aHandheldDisplayHasNoFullScreenAndOnePhotoNoSteps) {
    open(1, DeviceType::Ios);
    EXPECT_FALSE(page_->desktopTarget());
    // None of the next five inputs sends anything: the double tap replaces the tap, full screen
    // needs a desktop display, and steps need more than one photo.
    page_->tapped();
    page_->doubleTapped();
    page_->barAction(QStringLiteral("fullscreen"));
    page_->barAction(QStringLiteral("next"));
    page_->swiped(-400);
    // The only thumbnail still jumps.
    page_->jump(0);
    EXPECT_EQ(sent(1), QStringList{QStringLiteral("jump")});
}

TEST_F(RemoteControlPageControllerTest, leavingAsksFirstAndEndsTheShowOnceOnOk) {
    open(3);
    page_->end();
    ASSERT_EQ(asked_.size(), 1);
    // A second wish to leave while it asks asks nothing more.
    page_->end();
    EXPECT_EQ(asked_.size(), 1);
    dialogs_->dismiss(asked_[0]);
    EXPECT_TRUE(sessions().state().outgoing.has_value());
    EXPECT_EQ(pages_->depth(), 2);

    page_->end();
    ASSERT_EQ(asked_.size(), 2);
    // Answering false counts like the dismissal above: the show goes on and a later end() asks
    // again.
    dialogs_->answer(asked_[1], false);
    EXPECT_TRUE(sessions().state().outgoing.has_value());

    page_->end();
    ASSERT_EQ(asked_.size(), 3);
    dialogs_->answer(asked_[2], true);
    // The end waits for the display's reply, so the event loop has to run before the session is
    // gone.
    EXPECT_TRUE(processEventsUntil([&] { return !sessions().state().outgoing; }));
    EXPECT_EQ(display_->endedSessions.size(), 1);
    EXPECT_EQ(pages_->depth(), 1);
    EXPECT_FALSE(snackBars_->visible());
}

TEST_F(RemoteControlPageControllerTest, anEndThatTheDisplayDidNotConfirmKeepsThePageAndSaysSo) {
    open(3);
    // The display's server goes away while the session stays, so the request to end it cannot be
    // confirmed.
    world_.display.installation->stop();
    page_->end();
    ASSERT_EQ(asked_.size(), 1);
    dialogs_->answer(asked_[0], true);
    // Ending is under way as soon as the dialog is answered and stops when the attempt fails,
    // which leaves the page usable for another try.
    EXPECT_TRUE(page_->ending());
    EXPECT_TRUE(processEventsUntil([&] { return !page_->ending(); }));
    EXPECT_EQ(pages_->depth(), 2);
    EXPECT_EQ(snackBars_->message(), QStringLiteral("Could not confirm that the slideshow closed on Bravo. "
                                                    "Check the connection and try again."));
}

TEST_F(RemoteControlPageControllerTest, theSessionsEndElsewhereClosesThePageAndItsOpenPicker) {
    open(3);
    page_->openIntervalDialog();
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(dialogs_->isOpen(asked_[0]));
    // Ends the session through its controller, not through the page, and without telling the
    // display.
    test::waitFor(sessions().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    // The picker has to close with the page, or its answer would concern a session that no longer
    // exists.
    EXPECT_FALSE(dialogs_->isOpen(asked_[0]));
    EXPECT_EQ(pages_->depth(), 1);
    EXPECT_EQ(sent(0), QStringList{});
}

TEST_F(RemoteControlPageControllerTest, thePickersAnswersGoToTheDisplay) {
    open(3);
    page_->openIntervalDialog();
    dialogs_->answer(asked_[0], 9);
    // Read before the event loop runs again: the session's state takes the answer at once and does
    // not wait for the display.
    EXPECT_EQ(sessions().state().outgoing->state.intervalSeconds, 9);
    page_->openTransitionDialog();
    dialogs_->answer(asked_[1], int(SlideshowTransitionType::Fade));
    EXPECT_EQ(sessions().state().outgoing->state.transitionType, SlideshowTransitionType::Fade);
    page_->openIntervalDialog();
    dialogs_->dismiss(asked_[2]);
    // Three pickers but two commands, since the dismissed one sends nothing.
    EXPECT_EQ(sent(2), (QStringList{QStringLiteral("interval"), QStringLiteral("transition")}));
    // The picker answers with the enum's number, but the display receives a word.
    EXPECT_EQ(display_->commandBodies[1].value("value", std::string()), "fade");
}

} // namespace

/*
 * Checks what a press on the source's page does to the page and to the display. The controller
 * changes the page's state at once where it can, sends the commands one at a time in the order
 * pressed, and then takes over the state the display answers with. Tests close the fake display's
 * gate to look at the page before any answer, open it again, and wait for the tasks of the
 * presses. The last test puts a real display controller in the place of the fake.
 */
#include "gallery/fixtures/FakeDisplaySessions.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/GallerySessionController.h"
#include "network/server/ServerSessionsProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Lets a test compare the exact set of fields sent, so an additional field in a command shows up
// by name.
QStringList remoteKeysOf(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys << QString::fromStdString(key);
    return keys;
}

// The value is always written, as null for actions that take none: "next" becomes an action and a
// null value, not an action alone.
Json remoteCommandJson(const char* action, const Json& value) {
    Json command = Json::object();
    command["action"] = action;
    command["value"] = value;
    return command;
}

// The remaining fields keep their defaults, among them revision 0, so a later revision equals the
// number of commands the display has counted.
PresentationState remoteShownAt(int position, bool loop = true) {
    PresentationState state;
    state.currentIndex = position;
    state.loop = loop;
    return state;
}

// The position counts places in the order, not items: with the order 3, 0, 4, 1, 2, position 3
// shows item 1.
PresentationState remoteShuffledAt(int position, QList<int> order) {
    PresentationState state = remoteShownAt(position);
    state.shuffle = true;
    state.shuffleOrder = std::move(order);
    state.orderRevision = 1;
    return state;
}

// The display's error body, with the state it holds.
QByteArray refusalWith(const char* code, const PresentationState& state, bool canSourceControl) {
    Json body = Json::object();
    body["code"] = code;
    body["state"] = state.toJson();
    body["shuffleReady"] = true;
    body["canSourceControl"] = canSourceControl;
    return writeJson(body);
}

} // namespace

// The remote control of a running show, against a display whose session API plays the display's rules
// on its real server over loopback TLS, or answers as a case needs.
class RemoteControl : public testing::Test {
protected:
    void TearDown() override {
        // A test that stopped early may have left the gate closed, so it is opened before the show
        // is ended. After releaseCommands() this completes the same gate a second time.
        if (display_->commandGate)
            display_->commandGate->complete();
        // Also runs when a test has ended its show already, so ending without a show has to do
        // nothing.
        test::waitFor(
            controller().endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    }

    GallerySessionController& controller() { return world_.source.controller(); }
    // Needs a running show, because the optional is read without a check. After a show has ended,
    // look at controller().state().outgoing instead.
    const OutgoingGallerySession& session() { return *controller().state().outgoing; }
    const PresentationState& pageState() { return session().state; }

    // An established show of `count` photos that the source may steer, as the display shows it.
    void show(int count, const PresentationState& state, bool supportsShuffle = true) {
        QList<GalleryItem> items;
        for (int index = 0; index < count; ++index)
            items.append(world_.fileItem(QStringLiteral("photo-%1.jpg").arg(index), "bytes"));
        OutgoingGallerySession started = world_.startOutgoing(items);
        started.canSourceControl = true;
        started.supportsShuffle = supportsShuffle;
        // With one photo there is no order to change, so the show starts as not ready to shuffle.
        started.shuffleReady = supportsShuffle && count >= 2;
        started.state = state;
        controller().publishState(controller().state().withOutgoing(started));
        // The fake display starts from the same state and number of photos as the page, so any
        // later difference comes from the commands.
        display_->shown = state;
        display_->shownItems = count;
    }
    // The same show moved on, for the next case of a table.
    void moveTo(const PresentationState& state) {
        // Copies the session and changes just its state; reachability, control and shuffle flags
        // carry over from the case before.
        OutgoingGallerySession moved = session();
        moved.state = state;
        controller().publishState(controller().state().withOutgoing(moved));
        display_->shown = state;
    }

    void press(const char* action, const Json& value = nullptr) {
        // Returns once the command has been answered or dropped, so the page and the display can
        // be compared straight after it.
        test::waitFor(controller().remoteCommand(QString::fromLatin1(action), value));
    }
    // The page's press, left running while the display holds its answer.
    QCoro::Task<> pressHeld(const char* action, const Json& value = nullptr) {
        // A QCoro task runs at once up to its first wait. The page's own change is therefore
        // visible as soon as this returns, before any event is processed. The caller keeps the
        // task and waits for it after opening the gate.
        return controller().remoteCommand(QString::fromLatin1(action), value);
    }
    // Each call puts a new, closed gate in place. Once completed, a gate stays open, so one
    // release also lets the commands queued behind the first one through.
    void holdCommands() { display_->commandGate = std::make_shared<Completion>(); }
    void releaseCommands() { display_->commandGate->complete(); }
    void awaitCommands(qsizetype count) {
        // Counts the bodies received since the list was last cleared, including one whose answer
        // is still held. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(processEventsUntil([&] { return display_->commandBodies.size() == count; }));
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    std::shared_ptr<FakeDisplaySessions> display_ = std::make_shared<FakeDisplaySessions>();
    // Declared last because its initializer uses the clock and the display; it is also destroyed
    // first, while both still exist.
    SessionWorld world_{clock_, {overrideProvider<ServerSessions>(serverSessionsProvider, display_)}};
};

TEST_F(RemoteControl, quickNextPressesMoveThePageAtOnceAndReachASlowDisplayOneByOneInOrder) {
    show(10, remoteShownAt(4));
    holdCommands();

    QCoro::Task<> first = pressHeld("next");
    QCoro::Task<> second = pressHeld("next");
    QCoro::Task<> third = pressHeld("next");
    // Each press starts where the one before aimed, before the display has answered any.
    EXPECT_EQ(pageState().currentIndex, 7);
    // The page moves ahead by itself from 4 to 7, but the revision belongs to the display, which
    // has not answered yet.
    EXPECT_EQ(pageState().revision, 0);

    // One command is all that can arrive while the gate is closed, as the other two wait for its
    // answer.
    awaitCommands(1);
    releaseCommands();
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    test::waitFor(std::move(third));

    ASSERT_EQ(display_->commandBodies.size(), 3);
    for (const Json& body : display_->commandBodies) {
        EXPECT_EQ(remoteKeysOf(body), (QStringList{"action", "value"}));
        EXPECT_EQ(body, remoteCommandJson("next", nullptr));
    }
    EXPECT_EQ(display_->mostCommandsAtOnce, 1);
    EXPECT_EQ(display_->commandAuthorizations, QStringList(3, QStringLiteral("Bearer ") + session().token));
    EXPECT_EQ(display_->shown.currentIndex, 7);
    EXPECT_EQ(pageState().currentIndex, 7);
    // The display counted one revision for each of the three commands.
    EXPECT_EQ(pageState().revision, 3);

    // With nothing on its way, a press starts from the display's own position again.
    moveTo(remoteShownAt(2));
    QCoro::Task<> later = pressHeld("next");
    EXPECT_EQ(pageState().currentIndex, 3);
    test::waitFor(std::move(later));
}

// At either end, the loop decides between going round and staying; a press that stays is still sent,
// and the display raises only its revision.
TEST_F(RemoteControl, nextAndPreviousAtTheEndsOfTheShowGoRoundOnlyWithLoop) {
    struct Case {
        const char* action;
        int from;
        bool loop;
        int target;
    };
    // Ten photos have positions 0 to 9, so these are the two ends, each with and without the loop.
    const std::vector<Case> cases{
        {"next", 9, false, 9},
        {"next", 9, true, 0},
        {"previous", 0, false, 0},
        {"previous", 0, true, 9},
    };
    show(10, remoteShownAt(0));
    for (const Case& step : cases) {
        SCOPED_TRACE(std::string(step.action) + " from " + std::to_string(step.from) +
                     (step.loop ? " with loop" : " without loop"));
        PresentationState from = remoteShownAt(step.from, step.loop);
        // remoteShownAt starts at revision 0; taking the display's number instead keeps the
        // revision rising from case to case, as within one show.
        from.revision = display_->shown.revision;
        moveTo(from);
        // awaitCommands compares the total, so the body of the case before must not be counted
        // again.
        display_->commandBodies.clear();
        holdCommands();

        QCoro::Task<> pressing = pressHeld(step.action);
        EXPECT_EQ(pageState().currentIndex, step.target);
        awaitCommands(1);
        releaseCommands();
        test::waitFor(std::move(pressing));

        EXPECT_EQ(display_->commandBodies.front(), remoteCommandJson(step.action, nullptr));
        EXPECT_EQ(display_->shown.currentIndex, step.target);
        EXPECT_EQ(pageState().currentIndex, step.target);
        EXPECT_EQ(pageState().revision, from.revision + 1);
    }
}

// The tapped position is sent as a whole position within the show; a display that knows shuffled
// orders also hears which item is meant, so that it lands on that picture.
TEST_F(RemoteControl, aJumpSendsAPositionWithinTheShowAndTheItemShownThere) {
    struct Case {
        const char* name;
        PresentationState state;
        bool supportsShuffle;
        Json tapped;
        int position;
        std::optional<int> itemIndex;
    };
    const QList<int> order{3, 0, 4, 1, 2};
    // Positions are cut to whole numbers and held between 0 and 4. So 2.9 becomes 2, -2.7 becomes
    // 0, and 1e300 becomes 4, where the shuffled order shows item 2. In item order the item equals
    // the position.
    const std::vector<Case> cases{
        {"shuffled", remoteShuffledAt(0, order), true, 3, 3, 1},
        {"in item order", remoteShownAt(0), true, 3, 3, 3},
        {"to a display without shuffle", remoteShownAt(0), false, 3, 3, std::nullopt},
        {"past the end, beyond any integer", remoteShuffledAt(0, order), true, 1e300, 4, 2},
        {"before the start, with a fraction", remoteShownAt(2), true, -2.7, 0, 0},
        {"to a fraction", remoteShownAt(0), false, 2.9, 2, std::nullopt},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        show(5, step.state, step.supportsShuffle);
        display_->commandBodies.clear();

        press("jump", step.tapped);

        ASSERT_EQ(display_->commandBodies.size(), 1);
        Json expected = remoteCommandJson("jump", step.position);
        // For a display without shuffle the field is left out altogether, not sent as null.
        if (step.itemIndex)
            expected["itemIndex"] = *step.itemIndex;
        EXPECT_EQ(display_->commandBodies.front(), expected);
        EXPECT_EQ(remoteKeysOf(display_->commandBodies.front()), remoteKeysOf(expected));
        EXPECT_EQ(display_->shown.currentIndex, step.position);
        EXPECT_EQ(pageState().currentIndex, step.position);
        // The next case calls show() again with another state and shuffle support, so this show
        // has to be over first.
        test::waitFor(
            controller().endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    }
}

TEST_F(RemoteControl, aJumpWithoutAPositionSendsNothing) {
    show(5, remoteShownAt(1));
    // Neither the text "3" nor true is taken as a number; the page stays at 1 as it does for null.
    for (const Json& tapped : {Json(nullptr), Json("3"), Json(true)}) {
        press("jump", tapped);
        EXPECT_EQ(pageState().currentIndex, 1);
    }
    EXPECT_TRUE(display_->commandBodies.isEmpty());
}

// The option changes show on the page before the display confirms them; the revision stays the
// display's, and a change that changes nothing is not published.
TEST_F(RemoteControl, optionChangesShowOnThePageAtOnceWithTheDisplaysRevision) {
    struct Case {
        const char* action;
        Json value;
        std::function<void(PresentationState&)> expected;
    };
    // An empty function marks a command that must leave the state as it is: an unknown transition,
    // a value of the wrong type, or an action with no field in the state. An interval of 12.9
    // becomes 12 whole seconds.
    const std::vector<Case> cases{
        {"playing", true, [](PresentationState& state) { state.playing = true; }},
        {"interval", 12.9, [](PresentationState& state) { state.intervalSeconds = 12; }},
        {"transition", "fade",
         [](PresentationState& state) { state.transitionType = SlideshowTransitionType::Fade; }},
        {"loop", false, [](PresentationState& state) { state.loop = false; }},
        {"fullscreen", true, [](PresentationState& state) { state.fullscreen = true; }},
        {"transition", "sparkle", {}},
        {"playing", "yes", {}},
        {"interval", "ten", {}},
        {"toggleControls", nullptr, {}},
    };
    PresentationState start = remoteShownAt(3);
    start.revision = 8;
    show(5, start);
    for (const Case& step : cases) {
        SCOPED_TRACE(std::string(step.action) + " " + step.value.dump());
        moveTo(start);
        int published = 0;
        const QMetaObject::Connection watching =
            QObject::connect(&controller(), &GallerySessionController::changed, [&] { ++published; });

        // Calls the local step alone, without sending anything, so the outcome cannot come from a
        // display's answer.
        controller().applyCommandLocally(QString::fromLatin1(step.action), step.value);
        // The handler refers to this round's counter, which is gone when the next case starts.
        QObject::disconnect(watching);

        // Starting from a copy of the state also checks that revision 8 stays as it was.
        PresentationState expected = start;
        if (step.expected)
            step.expected(expected);
        EXPECT_EQ(pageState(), expected);
        EXPECT_EQ(published, step.expected ? 1 : 0);
    }
}

TEST_F(RemoteControl, anOptionPressIsShownAtOnceAndSentWithItsValue) {
    show(5, remoteShownAt(3));
    holdCommands();

    QCoro::Task<> pressing = pressHeld("interval", 20);
    EXPECT_EQ(pageState().intervalSeconds, 20);
    // Showing 20 seconds early does not raise the revision; the display's answer does that below.
    EXPECT_EQ(pageState().revision, 0);
    awaitCommands(1);
    releaseCommands();
    test::waitFor(std::move(pressing));

    EXPECT_EQ(display_->commandBodies.front(), remoteCommandJson("interval", 20));
    EXPECT_EQ(pageState().intervalSeconds, 20);
    EXPECT_EQ(pageState().revision, 1);
}

// Whatever becomes of one command, the one pressed after it still goes out and is applied.
TEST_F(RemoteControl, aFailedCommandDoesNotHoldUpTheNext) {
    struct Case {
        const char* name;
        // The first command's answer, made when the case starts.
        std::function<FakeDisplaySessions::Answer(const PresentationState& shown)> answer;
        // The failure reaches the press only when the answer could not be read.
        bool pressFails;
        // Set when the failed answer leaves the display marked unreachable until a later command
        // is answered.
        bool leftUnreachable;
    };
    const std::vector<Case> cases{
        {"an answer that is no JSON",
         [](const PresentationState&) {
             return FakeDisplaySessions::Answer{200, "not json"};
         },
         true, false},
        {"a refusal with the display's state",
         [](const PresentationState& shown) {
             return FakeDisplaySessions::Answer{400, refusalWith("invalid-command", shown, true)};
         },
         false, false},
        {"a failure without a body of the display's",
         [](const PresentationState&) {
             return FakeDisplaySessions::Answer{502, "Bad Gateway"};
         },
         false, true},
    };
    show(5, remoteShownAt(1));
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        display_->commandBodies.clear();
        // One prepared answer for the first command; the second is answered by the fake display's
        // own rules.
        display_->commandAnswers = {step.answer(display_->shown)};
        holdCommands();

        // The opposite of the current value, so the second command really changes something in
        // each case.
        const bool playing = !pageState().playing;
        QCoro::Task<> failing = pressHeld("next");
        // Pressed before the first command fails. That is why it still goes out after a 502,
        // unlike a press made once the display is known to be unreachable.
        QCoro::Task<> following = pressHeld("playing", playing);
        awaitCommands(1);
        releaseCommands();
        bool failed = false;
        try {
            test::waitFor(std::move(failing));
        } catch (const JsonFormatError&) {
            failed = true;
        }
        // Has to be checked before waiting for the second command, whose answer makes the display
        // reachable again and disarms the give-up.
        if (step.leftUnreachable) {
            EXPECT_FALSE(session().remoteReachable);
            EXPECT_TRUE(controller().isGiveUpArmed());
        }
        test::waitFor(std::move(following));

        EXPECT_EQ(failed, step.pressFails);
        ASSERT_EQ(display_->commandBodies.size(), 2);
        EXPECT_EQ(display_->commandBodies.back(), remoteCommandJson("playing", playing));
        // The page had moved on for "next" by itself; after the second answer it holds the
        // display's state again.
        EXPECT_EQ(pageState(), display_->shown);
        // The display's answer to the second command shows it reachable again.
        EXPECT_TRUE(session().remoteReachable);
        EXPECT_FALSE(controller().isGiveUpArmed());
    }
}

TEST_F(RemoteControl, aDisplayThatWithdrawsControlGetsNoFurtherCommands) {
    show(5, remoteShownAt(2));
    // The page shows position 3 and playing while the answer is held. The refusal takes it back to
    // position 2, not playing, with the display's revision 4.
    PresentationState held = remoteShownAt(2);
    held.revision = 4;
    display_->commandAnswers = {{403, refusalWith("control-show-not-allowed", held, false)}};
    holdCommands();

    QCoro::Task<> refused = pressHeld("next");
    QCoro::Task<> queued = pressHeld("playing", true);
    awaitCommands(1);
    releaseCommands();
    test::waitFor(std::move(refused));
    // This command was queued while control was still allowed, yet it is dropped, because the
    // permission is checked again when its turn comes.
    test::waitFor(std::move(queued));

    EXPECT_FALSE(session().canSourceControl);
    // A refusal is still an answer, so losing control does not count as losing the display.
    EXPECT_TRUE(session().remoteReachable);
    EXPECT_EQ(pageState(), held);
    for (const char* action : {"next", "jump", "shuffle", "interval"})
        press(action, 1);
    EXPECT_EQ(display_->commandBodies.size(), 1);
    EXPECT_EQ(pageState(), held);
}

// While the display makes its new order, positions and shuffles would mean other pictures: they are
// dropped; the options still go out, after the shuffle.
TEST_F(RemoteControl, whileAShuffleIsOnItsWayOnlyTheOptionsGoOut) {
    show(5, remoteShownAt(1));
    holdCommands();

    QCoro::Task<> shuffling = pressHeld("shuffle", true);
    EXPECT_TRUE(session().shuffleInFlight);
    // Dropped at once: none of them waits behind the shuffle.
    std::vector<QCoro::Task<>> dropped;
    dropped.push_back(pressHeld("next"));
    dropped.push_back(pressHeld("previous"));
    dropped.push_back(pressHeld("jump", 3));
    dropped.push_back(pressHeld("shuffle", false));
    // A task that is ready before any event has run never waited for the display or for the queue.
    for (const QCoro::Task<>& press : dropped)
        EXPECT_TRUE(press.isReady());
    EXPECT_EQ(pageState().currentIndex, 1);
    QCoro::Task<> playing = pressHeld("playing", true);
    QCoro::Task<> interval = pressHeld("interval", 10);
    EXPECT_TRUE(pageState().playing);
    EXPECT_EQ(pageState().intervalSeconds, 10);
    awaitCommands(1);
    releaseCommands();
    test::waitFor(std::move(shuffling));
    test::waitFor(std::move(playing));
    test::waitFor(std::move(interval));
    for (QCoro::Task<>& press : dropped)
        test::waitFor(std::move(press));

    EXPECT_EQ(display_->commandBodies,
              (QList<Json>{remoteCommandJson("shuffle", true), remoteCommandJson("playing", true),
                           remoteCommandJson("interval", 10)}));
    EXPECT_FALSE(session().shuffleInFlight);
    // The display's order, with the picture that was on screen kept on screen.
    EXPECT_TRUE(pageState().shuffle);
    // The fake display's new order is the reverse one. Item 1 was on screen and now stands at
    // position 3, so the index moves from 1 to 3 while the picture stays.
    EXPECT_EQ(pageState().shuffleOrder, (QList<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(pageState().currentIndex, 3);
    EXPECT_EQ(pageState(), display_->shown);

    // With the shuffle answered, positions mean something again: this press is sent as the fourth
    // command and goes from 3 to 4.
    press("next");
    EXPECT_EQ(display_->commandBodies.size(), 4);
    EXPECT_EQ(pageState().currentIndex, 4);
}

TEST_F(RemoteControl, aShuffleIsAskedOnlyOfADisplayThatCanShuffleNow) {
    struct Case {
        const char* name;
        int count;
        bool supportsShuffle;
        bool shuffleReady;
    };
    // The single photo is marked as ready on purpose: the number of photos has to stop the shuffle
    // by itself.
    const std::vector<Case> cases{
        {"a display without shuffle", 5, false, false},
        {"a display still loading the list", 5, true, false},
        {"a single photo", 1, true, true},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        show(step.count, remoteShownAt(0), step.supportsShuffle);
        OutgoingGallerySession ready = session();
        ready.shuffleReady = step.shuffleReady;
        controller().publishState(controller().state().withOutgoing(ready));
        int published = 0;
        const QMetaObject::Connection watching =
            QObject::connect(&controller(), &GallerySessionController::changed, [&] { ++published; });

        press("shuffle", true);
        QObject::disconnect(watching);

        // No change at all is published, so the page does not show a shuffle on its way even for a
        // moment.
        EXPECT_EQ(published, 0);
        EXPECT_TRUE(display_->commandBodies.isEmpty());
        test::waitFor(
            controller().endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    }
}

TEST_F(RemoteControl, anUnreachableDisplayGetsNoCommandsUntilAPollAnswers) {
    show(5, remoteShownAt(1));
    // The poll is what finds the display again below, so it has to be running before the failure.
    controller().startStatePollTimer();
    display_->commandAnswers = {{502, "Bad Gateway"}};
    press("next");
    ASSERT_FALSE(session().remoteReachable);
    EXPECT_TRUE(controller().isGiveUpArmed());

    // Taken after the failure; the six presses below must neither change this state nor send
    // anything.
    const PresentationState unreachable = pageState();
    press("next");
    press("previous");
    press("jump", 3);
    press("shuffle", true);
    press("playing", true);
    press("interval", 9);
    EXPECT_EQ(display_->commandBodies.size(), 1);
    EXPECT_EQ(pageState(), unreachable);

    // The 502 took the place of the display's own answer, so the display still stands at 1. The
    // poll brings the page back there, and the last press goes from 1 to 2.
    display_->state = {200, writeJson(Json{{"state", display_->shown.toJson()}})};
    // Moves the fake clock far enough for the next poll, without real waiting; its answer then
    // arrives through the event loop.
    clock_->advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return session().remoteReachable; }));
    EXPECT_FALSE(controller().isGiveUpArmed());
    press("next");
    EXPECT_EQ(display_->commandBodies.size(), 2);
    EXPECT_EQ(pageState().currentIndex, 2);
}

// No connection at all: the display is taken as unreachable and the give-up armed; the press itself ends
// quietly.
TEST_F(RemoteControl, aDisplayThatIsGoneIsTakenAsUnreachable) {
    show(5, remoteShownAt(1));
    world_.display.installation->stop();

    press("next");

    EXPECT_FALSE(session().remoteReachable);
    EXPECT_TRUE(controller().isGiveUpArmed());
    // No answer came to correct the page, so it keeps the position the press aimed at.
    EXPECT_EQ(pageState().currentIndex, 2);
}

TEST_F(RemoteControl, aCommandQueuedForAShowThatHasEndedIsNotSent) {
    show(5, remoteShownAt(1));
    holdCommands();

    QCoro::Task<> onItsWay = pressHeld("next");
    QCoro::Task<> queued = pressHeld("playing", true);
    awaitCommands(1);
    // Waited for while the first command is still held, so ending a show must not depend on that
    // command's answer.
    test::waitFor(controller().endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    releaseCommands();
    test::waitFor(std::move(onItsWay));
    // The queued press still finishes: when its turn comes the show is over, and it ends without
    // sending.
    test::waitFor(std::move(queued));

    EXPECT_EQ(display_->commandBodies.size(), 1);
    EXPECT_FALSE(controller().state().outgoing.has_value());
}

// The end of a show forgets where its presses aimed: the next show's first press starts from its own
// display's position, not from the ended show's presses still on their way.
TEST_F(RemoteControl, theNextShowsFirstPressStartsFromItsDisplayNotFromTheEndedShowsPresses) {
    show(10, remoteShownAt(4));
    holdCommands();
    QCoro::Task<> first = pressHeld("next");
    QCoro::Task<> second = pressHeld("next");
    awaitCommands(1);
    test::waitFor(controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    // The answers to the ended show's command arrive before the next show starts and must leave
    // nothing behind for it.
    releaseCommands();
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));

    show(10, remoteShownAt(2));
    holdCommands();
    QCoro::Task<> next = pressHeld("next");
    // From the new display's position 2 to 3; counting on from the old target of 6 would give 7.
    EXPECT_EQ(pageState().currentIndex, 3);
    releaseCommands();
    test::waitFor(std::move(next));
}

// The remote control of a show on the paired display itself: its real command route and presentation
// rules answer, and its own reports reach the source beside the replies.
TEST(RemoteControlOfARealDisplay, quickPressesReachTheDisplayInOrderAndThePageEndsWhereTheDisplayIs) {
    // No provider is replaced here, so the display's own session code answers.
    SessionWorld world{std::make_shared<FakeClock>()};
    world.pair();
    GallerySessionController& source = world.source.controller();
    GallerySessionController& display = world.display.controller();
    QList<GalleryItem> items;
    for (int index = 0; index < 10; ++index)
        items.append(world.fileItem(QStringLiteral("slide-%1.jpg").arg(index), "bytes"));
    OutgoingGallerySession outgoing = world.startOutgoing(items);
    outgoing.canSourceControl = true;
    outgoing.supportsShuffle = true;
    outgoing.shuffleReady = true;
    outgoing.state = remoteShownAt(4);
    source.publishState(source.state().withOutgoing(outgoing));
    IncomingGallerySession incoming = world.startIncoming(outgoing);
    // The display side needs the same ten items as the source, listed by the ids of the assets,
    // for its positions to match the page's.
    for (const OutgoingGallerySession::Asset& asset : outgoing.assets)
        incoming.items.append(SessionItemRef{asset.first});
    // Both sides start at position 4 with the same revision, so the five commands can be counted
    // from there.
    incoming.state = outgoing.state;
    incoming.canSourceControl = true;
    incoming.supportsShuffle = true;
    display.publishState(display.state().withIncoming(incoming));

    std::vector<QCoro::Task<>> presses;
    for (int press = 0; press < 3; ++press)
        presses.push_back(source.remoteCommand(QStringLiteral("next")));
    // Three presses from 4, shown before the event loop has run and so before any reply.
    EXPECT_EQ(source.state().outgoing->state.currentIndex, 7);
    presses.push_back(source.remoteCommand(QStringLiteral("interval"), 12));
    presses.push_back(source.remoteCommand(QStringLiteral("previous")));
    for (QCoro::Task<>& press : presses)
        test::waitFor(std::move(press));

    // A copy, so that the comparison below has a fixed state to wait for. Three steps forward and
    // one back lead from 4 to 6, and five commands make revision 5.
    const PresentationState shown = display.state().incoming->state;
    EXPECT_EQ(shown.currentIndex, 6);
    EXPECT_EQ(shown.intervalSeconds, 12);
    EXPECT_EQ(shown.revision, 5);
    // The display's reports go out beside the replies; the page keeps the newest of them.
    ASSERT_TRUE(processEventsUntil([&] { return source.state().outgoing->state == shown; }));

    test::waitFor(source.endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    // Ending the show on the source also ends it on the display, whose incoming session disappears
    // once the message has arrived.
    ASSERT_TRUE(processEventsUntil([&] { return !display.state().incoming; }));
}

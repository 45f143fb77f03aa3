/*
 * Feeds desktop event texts to the handler and checks which reactions follow and in what order.
 * Most tests put recording steps behind it and compare their log; the last one runs the
 * container's steps over a fake network and records only the session ends and the termination.
 * Failing steps must not stop the ones after them, and a hanging clean-up is cut off by a bound on
 * the fake clock, so the limit passes without real waiting.
 */
#include "ui/root/DesktopSleepEvents.h"
#include "core/async/Completion.h"
#include "core/platform/DesktopEventChannel.h"
#include "gallery/session/GallerySessionEndsProvider.h"
#include "network/fakes/FakeMulticast.h"
#include "network/multicast/MulticastProvider.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/NetworkTestContainer.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Records every reaction step in order; a step can be made to fail, or to hang until released.
class FakeSleepSteps : public DesktopSleepEventsSteps {
public:
    QCoro::Task<> announceExit() override { return step(QStringLiteral("announceExit")); }
    void sleepHandled() override { log.append(QStringLiteral("sleepHandled")); }
    void refreshNetworkState() override { log.append(QStringLiteral("refreshNetworkState")); }
    QCoro::Task<> restartNetworkServices() override { return step(QStringLiteral("restartNetworkServices")); }
    QCoro::Task<> quickScan(bool force) override {
        return step(QStringLiteral("quickScan force=%1").arg(force));
    }
    QCoro::Task<> endOutgoingSession(bool rescan) override {
        return step(QStringLiteral("endOutgoing rescan=%1").arg(rescan));
    }
    QCoro::Task<> endIncomingSession(bool rescan) override {
        return step(QStringLiteral("endIncoming rescan=%1").arg(rescan));
    }
    QCoro::Task<> endLocalSession() override { return step(QStringLiteral("endLocal")); }
    void terminateWindow() override { log.append(QStringLiteral("terminateWindow")); }

    // Frees every step waiting on the gate at once.
    void release() { gate->complete(); }

    QStringList log;
    // Entries are matched against the whole logged name, arguments included, and a bool appears as
    // 0 or 1: "endOutgoing rescan=0" works, "endOutgoing" matches nothing.
    QSet<QString> failing;
    QSet<QString> hanging;
    std::shared_ptr<Completion> gate = std::make_shared<Completion>();

private:
    // The name is taken by value because the coroutine may suspend, and a reference to the
    // caller's temporary would dangle by then. It is logged before any wait or failure, so an
    // entry means the step started, not that it succeeded.
    QCoro::Task<> step(QString name) {
        log.append(name);
        if (hanging.contains(name)) {
            // The local copy keeps the gate alive while the coroutine is suspended on it.
            std::shared_ptr<Completion> wait = gate;
            co_await wait->wait();
        }
        // Checked after the wait, so a step listed in both sets hangs first and throws once
        // released.
        if (failing.contains(name))
            throw std::runtime_error("peer unreachable");
    }
};

class DesktopEvents : public ::testing::Test {
protected:
    // The channel is shared by the whole process, so a listener left behind would reach into the
    // next test.
    ~DesktopEvents() override { DesktopEventChannel::instance().setListener({}); }

    // Returns when the reaction has ended, so the log can be compared at once. For a reaction that
    // is meant to hang, the test keeps the task itself.
    void handle(const QString& text) { test::waitFor(events->onDesktopSleepEvent(text)); }

    std::shared_ptr<FakeSleepSteps> steps = std::make_shared<FakeSleepSteps>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<DesktopSleepEvents> events = std::make_unique<DesktopSleepEvents>(steps, clock);
};

// The full order of a quit: the three sessions end before the exit is announced, and the
// termination comes last.
const QStringList terminateSteps{QStringLiteral("endOutgoing rescan=0"),
                                 QStringLiteral("endIncoming rescan=0"), QStringLiteral("endLocal"),
                                 QStringLiteral("announceExit"), QStringLiteral("terminateWindow")};

TEST_F(DesktopEvents, wakeRefreshesTheAddressesThenRestartsDiscoveryThenScans) {
    handle(QStringLiteral("woke_up"));
    EXPECT_EQ(steps->log,
              (QStringList{QStringLiteral("refreshNetworkState"), QStringLiteral("restartNetworkServices"),
                           QStringLiteral("quickScan force=1")}));
}

TEST_F(DesktopEvents, sleepAnnouncesTheExitThenLetsTheSuspendGoOnEvenWhenTheAnnouncementFails) {
    handle(QStringLiteral("sleep"));
    EXPECT_EQ(steps->log, (QStringList{QStringLiteral("announceExit"), QStringLiteral("sleepHandled")}));

    // Cleared so that the second run is compared alone.
    steps->log.clear();
    steps->failing = {QStringLiteral("announceExit")};
    LogCapture logs;
    handle(QStringLiteral("sleep"));
    EXPECT_EQ(steps->log, (QStringList{QStringLiteral("announceExit"), QStringLiteral("sleepHandled")}));
    EXPECT_EQ(
        logs.count(QStringLiteral("TrayHelper"), QStringLiteral("Failed to announce exit before sleep")), 1);
}

TEST_F(DesktopEvents, otherTextsChangeNothing) {
    // Texts are matched exactly: other case, a missing ending or a trailing space is enough to be
    // ignored.
    for (const QString& text : {QString(), QStringLiteral("Sleep"), QStringLiteral("wake"),
                                QStringLiteral("terminate_app "), QStringLiteral("quit")})
        handle(text);
    EXPECT_TRUE(steps->log.isEmpty());
    // No timer means that none of these texts started the bound on a termination.
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

TEST_F(DesktopEvents, aQuitEndsTheSessionsAnnouncesAndTerminates) {
    handle(QStringLiteral("terminate_app"));
    EXPECT_EQ(steps->log, terminateSteps);
    // The bound is dropped once the clean-up is through; a timer left running could fire after the
    // window was already terminated.
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

TEST_F(DesktopEvents, aQuitRunsEveryStepPastFailuresAndStillTerminates) {
    // One failure at the start and one in the middle, so steps after each of them must still
    // appear in the log.
    steps->failing = {QStringLiteral("endOutgoing rescan=0"), QStringLiteral("endLocal")};
    LogCapture logs;
    handle(QStringLiteral("terminate_app"));
    EXPECT_EQ(steps->log, terminateSteps);
    EXPECT_EQ(logs.count(QStringLiteral("TrayHelper"),
                         QStringLiteral("Failed to end the outgoing session while terminating")),
              1);
    EXPECT_EQ(logs.count(QStringLiteral("TrayHelper"),
                         QStringLiteral("Failed to end the local session while terminating")),
              1);
}

TEST_F(DesktopEvents, aHangingStepDelaysTheTerminationByThreeSecondsAtMost) {
    steps->hanging = {QStringLiteral("endIncoming rescan=0")};
    LogCapture logs;
    // The task is kept instead of awaited: it stops in the hanging step and cannot end before
    // release().
    QCoro::Task<> quit = events->onDesktopSleepEvent(QStringLiteral("terminate_app"));
    // A second request while the first waits keeps the first one's bound.
    handle(QStringLiteral("terminate_app"));
    // At 2999 ms the bound has not run out; the 1 ms below brings it to exactly 3000.
    clock->advance(2999ms);
    EXPECT_FALSE(steps->log.contains(QStringLiteral("terminateWindow")));
    clock->advance(1ms);
    // A count of one also shows that the second request armed no termination of its own.
    EXPECT_EQ(steps->log.count(QStringLiteral("terminateWindow")), 1);
    EXPECT_EQ(
        logs.count(QStringLiteral("TrayHelper"), QStringLiteral("Termination cleanup did not complete")), 1);

    // When the step comes back after all, the rest of the clean-up runs, but the termination stays one.
    steps->release();
    test::waitFor(std::move(quit));
    // terminateWindow stands third because the bound ran out during the second step. The two
    // remaining steps follow after the release, with no second termination at the end.
    EXPECT_EQ(steps->log,
              (QStringList{QStringLiteral("endOutgoing rescan=0"), QStringLiteral("endIncoming rescan=0"),
                           QStringLiteral("terminateWindow"), QStringLiteral("endLocal"),
                           QStringLiteral("announceExit")}));
}

TEST_F(DesktopEvents, theRegisteredHandlerReceivesTheChannelsEventsUntilItGoes) {
    events->registerHandler();
    ASSERT_TRUE(DesktopEventChannel::instance().hasListener());
    DesktopEventChannel::instance().deliver(QStringLiteral("sleep"));
    // deliver() gives back no task to wait for, so a turn of the event loop lets the reaction run.
    QCoreApplication::processEvents();
    EXPECT_EQ(steps->log, (QStringList{QStringLiteral("announceExit"), QStringLiteral("sleepHandled")}));

    // Destroying the handler has to take its listener away; otherwise the channel would go on
    // calling into a dead object.
    events.reset();
    EXPECT_FALSE(DesktopEventChannel::instance().hasListener());
}

// The gallery's three roles, recording how they are ended.
class RecordingSessionEnds : public GallerySessionEnds {
public:
    explicit RecordingSessionEnds(QStringList& log)
        : log_(log) {}

    // Reports all three roles as active, so a quit has each of them to end.
    Sessions sessions() const override { return Sessions{QStringLiteral("Living Room"), true, true}; }
    QCoro::Task<bool> endOutgoingSessionOnce() override { co_return true; }
    QCoro::Task<> endOutgoingSession(bool rescan) override {
        log_.append(QStringLiteral("endOutgoing rescan=%1").arg(rescan));
        co_return;
    }
    QCoro::Task<> endIncomingSession(bool rescan) override {
        log_.append(QStringLiteral("endIncoming rescan=%1").arg(rescan));
        // Thrown after the entry is logged, so the test through the program also shows that a
        // failing end does not hold up the rest.
        throw std::runtime_error("source unreachable");
    }
    QCoro::Task<> endLocalSession() override {
        log_.append(QStringLiteral("endLocal"));
        co_return;
    }

private:
    QStringList& log_;
};

// The program's own steps, except that the termination is recorded instead of quitting the tests.
class RecordedTermination : public DesktopSleepEventsContainerSteps {
public:
    RecordedTermination(ProviderContainer& container, QStringList& log)
        : DesktopSleepEventsContainerSteps(container)
        , log_(log) {}

    // Only this step is replaced; the others stay those of the container.
    void terminateWindow() override { log_.append(QStringLiteral("terminateWindow")); }

private:
    QStringList& log_;
};

TEST(DesktopEventsThroughTheProgram, aQuitEndsTheRealSessionsAndSendsTheExitAnnouncement) {
    // Declared first, because the session ends and the steps keep references to it and must not
    // outlive it.
    QStringList log;
    auto network = std::make_shared<FakeNetwork>();
    auto interfaces = std::make_shared<FakeInterfaceSource>();
    // Gives the fake network one interface with an address for the announcement to go out on.
    interfaces->list->append(
        fakeInterface(QStringLiteral("eth0"), {QHostAddress(QStringLiteral("10.0.0.2"))}));
    NetworkTestContainer program(
        {overrideProvider<NetworkInterfaceSource>(networkInterfaceSourceProvider, interfaces),
         overrideProvider<MulticastSocketFactory>(multicastSocketFactoryProvider,
                                                  std::make_shared<FakeSocketFactory>(network)),
         overrideProvider<GallerySessionEnds>(gallerySessionEndsProvider,
                                              std::make_shared<RecordingSessionEnds>(log))});
    // Set once the container exists, since the clock comes from it. Network and handler then share
    // one fake time.
    network->now = [clock = program.clock] { return clock->monotonicNow(); };
    DesktopSleepEvents events(std::make_shared<RecordedTermination>(*program.container, log), program.clock);

    test::waitFor(events.onDesktopSleepEvent(QStringLiteral("terminate_app")));

    // The announcement has no entry here because the container's own step makes it; its trace is
    // the packet checked below.
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("endOutgoing rescan=0"), QStringLiteral("endIncoming rescan=0"),
                           QStringLiteral("endLocal"), QStringLiteral("terminateWindow")}));
    // Has to stop the test when nothing was sent, since front() on an empty container is
    // undefined.
    ASSERT_FALSE(network->sent.empty());
    EXPECT_TRUE(network->sent.front().payload.endsWith("|exit"));
}

} // namespace

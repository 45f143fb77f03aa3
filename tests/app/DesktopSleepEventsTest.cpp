/*
 * Drives DesktopSleepEvents with the texts the desktop sends for wake, sleep and quit, and checks
 * which steps follow and in what order. The fixture takes real multicast, restart and scan
 * services from one container and hooks them, the fake sessions and the event channel into a
 * single journal. A test hands in a text through handle(), or delivers it on the channel, then
 * compares the journal as one ordered list, so a step that is missing, doubled or out of place
 * fails. Time moves just when a test advances the fake clock, which makes the three-second bound
 * on a quit exact.
 */
#include "app/DesktopSleepEvents.h"
#include "AppExitFakes.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/platform/DesktopEventChannel.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "network/fakes/RecordingMulticast.h"
#include "network/multicast/MulticastProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"
#include "network/server/ServerOptions.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/FakeClock.h"
#include "support/ListedAddresses.h"
#include "support/LogCapture.h"
#include "support/NetworkTestContainer.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using namespace Qt::StringLiterals;

// The reactions over the program's own network services, with multicast on sockets that only record
// and the HTTPS server on the loopback address; the gallery's sessions, the suspend and the termination
// write into one journal with the addresses being read and every datagram that goes out.
class DesktopEvents : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the hooks can use restart_ and
    // networkState_ directly.
    DesktopEvents() {
        // The fake network asks for the time when a datagram goes out, which makes this the place
        // to journal it. Whether the restart is running at that moment separates its own
        // announcement from one sent by the later scan.
        network_->now = [this] {
            journal_ << (restart_->isRunning() ? u"datagram during the restart"_s : u"datagram"_s);
            return 0ms;
        };
        channel_.setSleepHandledListener([this] { journal_ << u"sleepHandled"_s; });
        QObject::connect(networkState_.get(), &Notifier::changed,
                         [this] { journal_ << u"addresses read"_s; });
    }

    // Completing the hang lets go of a session step that a test left waiting. After the hanging
    // test this is a second completion. The server is stopped here for the tests that started one
    // as well as those that did not.
    ~DesktopEvents() override {
        sessions_->hang->complete();
        test::waitFor(program_.container->get(serverProvider).stop());
    }

    void handle(const QString& text) { test::waitFor(events_->onDesktopSleepEvent(text)); }
    // Looks at the latest datagram alone, and tests for an empty list first because back() on an
    // empty vector is undefined.
    bool lastDatagramIsTheExit() const {
        return !network_->sent.empty() && network_->sent.back().payload.endsWith("|exit");
    }

    // Static because it runs while program_ is being initialized. The notifier passed in is the
    // same object that events_ gets, so a refresh on wake is seen by the container's services and
    // by the journal alike.
    static std::vector<ProviderOverride> services(std::shared_ptr<FakeNetwork> network,
                                                  std::shared_ptr<NetworkStateNotifier> networkState) {
        std::vector<ProviderOverride> overrides = recordingMulticastOverrides(std::move(network));
        overrides.push_back(overrideProvider(networkStateProvider, std::move(networkState)));
        auto server = std::make_shared<ServerOptions>();
        server->bindAddress = QHostAddress(QHostAddress::LocalHost);
        overrides.push_back(overrideProvider(serverOptionsProvider, std::move(server)));
        return overrides;
    }

    // Declared first and therefore destroyed last: the channel, the sessions and the hooks all
    // write into it through references or a captured this.
    Journal journal_;
    // Terminating writes a journal entry in place of ending the test process. events_ keeps a
    // plain pointer to this channel, so the channel has to be declared before it.
    DesktopEventChannel channel_{[this] { journal_ << u"terminateWindow"_s; }};
    std::shared_ptr<FakeGallerySessions> sessions_ = std::make_shared<FakeGallerySessions>(journal_);
    std::shared_ptr<FakeNetwork> network_ = std::make_shared<FakeNetwork>();
    // The clock of the network state and the multicast service; the program's services run on
    // program_.clock.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    // The watcher factory returns null, so no connectivity change of the real machine can add
    // entries to the journal.
    std::shared_ptr<NetworkStateNotifier> networkState_ = std::make_shared<NetworkStateNotifier>(
        std::make_shared<ListedAddresses>(), clock_, [] { return std::unique_ptr<ConnectivityWatcher>(); });
    NetworkTestContainer program_{services(network_, networkState_)};
    std::shared_ptr<NetworkServicesRestart> restart_ =
        program_.container->read(networkServicesRestartProvider);
    // Held by pointer so that a test can destroy the handler while the channel lives on. Its clock
    // is program_.clock, the one to advance for the termination bound.
    std::unique_ptr<DesktopSleepEvents> events_ =
        std::make_unique<DesktopSleepEvents>(DesktopSleepEvents::Dependencies{
            .channel = &channel_,
            .multicast = program_.container->read(multicastProvider),
            .networkState = networkState_,
            .networkServicesRestart = restart_,
            .scan = program_.container->read(scanServiceProvider),
            .sessions = sessions_,
            .clock = program_.clock,
        });
};

// The exit datagram comes after all three session ends, and the termination comes last, since
// nothing can be sent once the process is gone.
const QStringList terminateSteps{u"endOutgoing no rescan"_s, u"endIncoming no rescan"_s, u"endLocal quit"_s,
                                 u"datagram"_s, u"terminateWindow"_s};

// The restart's own announcement goes out during the restart; the forced quick scan announces after it.
TEST_F(DesktopEvents, wakeReadsTheAddressesThenRestartsDiscoveryThenScans) {
    test::waitFor(program_.container->get(settingsProvider).setMdnsScan(false));
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // The probe must let go of the port before the server can bind it.
    probe.close();
    ASSERT_TRUE(test::waitFor(program_.container->get(serverProvider).start(u"Test Desk"_s, port)));

    handle(u"woke_up"_s);

    EXPECT_EQ(journal_, (QStringList{u"addresses read"_s, u"datagram during the restart"_s, u"datagram"_s}));
    // One pass, although the addresses changed too: the fixture sets up no NetworkChangeRestarts,
    // so the wake handler is what asks for the restart.
    EXPECT_EQ(restart_->passesStarted(), 1u);
    EXPECT_EQ(network_->listenerPorts, std::vector<quint16>{41287});
}

TEST_F(DesktopEvents, sleepAnnouncesTheExitThenLetsTheSuspendGoOn) {
    handle(u"sleep"_s);
    // The order is the point: once sleepHandled is reported the suspend may proceed, and a later
    // datagram might not get out.
    EXPECT_EQ(journal_, (QStringList{u"datagram"_s, u"sleepHandled"_s}));
    EXPECT_TRUE(lastDatagramIsTheExit());
}

TEST_F(DesktopEvents, otherTextsChangeNothing) {
    // Other services in the container may hold timers of their own, so the count is compared with
    // its earlier value and not with zero.
    const int timers = program_.clock->activeTimerCount();
    // Matching is exact: a capital letter, a trailing space or a near word such as "wake" for
    // "woke_up" is ignored.
    for (const QString& text : {QString(), u"Sleep"_s, u"wake"_s, u"terminate_app "_s, u"quit"_s})
        handle(text);
    EXPECT_TRUE(journal_.isEmpty());
    EXPECT_EQ(program_.clock->activeTimerCount(), timers);
}

TEST_F(DesktopEvents, aQuitEndsTheSessionsAnnouncesAndTerminates) {
    const int timers = program_.clock->activeTimerCount();
    handle(u"terminate_app"_s);
    EXPECT_EQ(journal_, terminateSteps);
    EXPECT_TRUE(lastDatagramIsTheExit());
    EXPECT_EQ(program_.clock->activeTimerCount(), timers) << "the bound's timer goes with the clean-up";
}

TEST_F(DesktopEvents, aQuitRunsEveryStepPastFailuresAndStillTerminates) {
    sessions_->failingEnd = u"endIncoming"_s;
    LogCapture logs;
    handle(u"terminate_app"_s);
    // The failing step is journaled as well, so the list equals that of an undisturbed quit and
    // the log is what shows the failure.
    EXPECT_EQ(journal_, terminateSteps);
    EXPECT_EQ(logs.count(u"TrayHelper"_s, u"Failed to end the incoming session while terminating"_s), 1);
}

TEST_F(DesktopEvents, aHangingStepDelaysTheTerminationByThreeSecondsAtMost) {
    sessions_->hangingEnd = u"endIncoming"_s;
    LogCapture logs;
    // The task is kept and not awaited, because it stays suspended in endIncoming until hang
    // completes.
    QCoro::Task<> quit = events_->onDesktopSleepEvent(u"terminate_app"_s);
    // A second request while the first waits keeps the first one's bound.
    handle(u"terminate_app"_s);
    // 2999 ms is still inside the bound; the next millisecond makes 3000 and terminates although
    // endIncoming has not returned.
    program_.clock->advance(2999ms);
    EXPECT_FALSE(journal_.contains(u"terminateWindow"_s));
    program_.clock->advance(1ms);
    EXPECT_EQ(journal_.count(u"terminateWindow"_s), 1);
    EXPECT_EQ(logs.count(u"TrayHelper"_s, u"Termination cleanup did not complete"_s), 1);

    // When the step comes back after all, the rest of the clean-up runs, but the termination stays one.
    sessions_->hang->complete();
    test::waitFor(std::move(quit));
    // terminateWindow now stands before endLocal and the datagram. The single endOutgoing entry
    // shows that the second request began no clean-up of its own.
    EXPECT_EQ(journal_, (QStringList{u"endOutgoing no rescan"_s, u"endIncoming no rescan"_s,
                                     u"terminateWindow"_s, u"endLocal quit"_s, u"datagram"_s}));
}

TEST_F(DesktopEvents, theRegisteredHandlerReceivesTheChannelsEventsUntilItGoes) {
    events_->registerHandler();
    ASSERT_TRUE(channel_.hasListener());
    channel_.deliver(u"sleep"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(journal_, (QStringList{u"datagram"_s, u"sleepHandled"_s}));

    // The channel outlives the handler, so the destructor has to take the listener off, or a later
    // event would call into a destroyed object.
    events_.reset();
    EXPECT_FALSE(channel_.hasListener());
}

} // namespace

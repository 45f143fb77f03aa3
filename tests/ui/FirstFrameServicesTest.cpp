/*
 * Starts the first-frame services in a test container and checks their order, what the user sees
 * and what goes to the log. One fixture puts recording steps in place of the program's own, so
 * that a failure can be forced at a chosen step; the other leaves those steps as they are and
 * replaces only the reactions to sleep events. Both attach a fake navigator view before the start,
 * since a server failure is shown through it. The desktop event channel is one instance for the
 * process, so both fixtures clear its listener when they end.
 */
#include "ui/root/FirstFrameServices.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/DesktopEventChannel.h"
#include "core/settings/SettingsNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/server/ServerOptions.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/LogCapture.h"
#include "support/NetworkTestContainer.h"
#include "support/WaitFor.h"
#include "ui/root/DesktopSleepEvents.h"
#include "ui/root/HomeStartedNotifier.h"

#include <QTcpServer>
#include <algorithm>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The running program's server, bound to the loopback address, without the session routes.
std::vector<ProviderOverride> loopbackServer() {
    auto options = std::make_shared<ServerOptions>();
    options->bindAddress = QHostAddress(QHostAddress::LocalHost);
    std::vector<ProviderOverride> overrides;
    overrides.push_back(overrideProvider(serverOptionsProvider, options));
    return overrides;
}

// The snack-bar host of the root view, as the user would see it.
class FakeNavigatorView : public NavigatorView {
public:
    void showErrorSnackBar(const QString& message) override { errors.append(message); }
    void showInfoSnackBar(const QString& message) override { infos.append(message); }
    QCoro::Task<bool> confirm(QString, QString) override { co_return false; }

    QStringList errors;
    QStringList infos;
};

// Records the services in the order they start, with what the rest of the program shows at the scan.
class FakeFirstFrameSteps : public FirstFrameServicesSteps {
public:
    // The steps hold the same notifier that the fixture puts in the container, so that the scan
    // can record whether home already counted as started.
    explicit FakeFirstFrameSteps(std::shared_ptr<HomeStartedNotifier> started)
        : started_(std::move(started)) {}

    QCoro::Task<> applySystemUiOverlay() override {
        // Logged before the throw, so a step that fails still takes its place in the order.
        log.append(QStringLiteral("overlay"));
        if (overlayFails)
            throw std::runtime_error("no window manager");
        // With a co_return the body is a coroutine even where it throws: the exception is kept in
        // the task and comes out where the task is awaited, not at the call.
        co_return;
    }
    void refreshNetworkState() override { log.append(QStringLiteral("refreshNetworkState")); }
    QCoro::Task<> startServerFromSettings() override {
        log.append(QStringLiteral("startServer"));
        if (serverFailure)
            throw std::runtime_error(serverFailure->toStdString());
        co_return;
    }
    QCoro::Task<> smartScan(bool light) override {
        // The flags are read at the moment of the scan and a boolean prints as 1 or 0, so a light
        // scan before the listener is set and before home has started gives "smartScan light=1
        // sleepHandler=0 started=0".
        log.append(QStringLiteral("smartScan light=%1 sleepHandler=%2 started=%3")
                       .arg(light)
                       .arg(DesktopEventChannel::instance().hasListener())
                       .arg(started_->state()));
        co_return;
    }
    QCoro::Task<> applyAutostart(bool enable) override {
        log.append(QStringLiteral("autostart ") + (enable ? QStringLiteral("on") : QStringLiteral("off")));
        co_return;
    }

    QStringList log;
    bool overlayFails = false;
    std::optional<QString> serverFailure;

private:
    std::shared_ptr<HomeStartedNotifier> started_;
};

// Sleep events are not what these tests look at; their reactions only record.
class SilentSleepSteps : public DesktopSleepEventsSteps {
public:
    QCoro::Task<> announceExit() override { co_return; }
    void sleepHandled() override {}
    void refreshNetworkState() override {}
    QCoro::Task<> restartNetworkServices() override { co_return; }
    QCoro::Task<> quickScan(bool) override { co_return; }
    QCoro::Task<> endOutgoingSession(bool) override { co_return; }
    QCoro::Task<> endIncomingSession(bool) override { co_return; }
    QCoro::Task<> endLocalSession() override { co_return; }
    void terminateWindow() override {}
};

class FirstFrame : public ::testing::Test {
protected:
    FirstFrame()
        : program({overrideProvider<FirstFrameServicesSteps>(firstFrameServicesStepsProvider, steps),
                   overrideProvider(homeStartedProvider, started),
                   overrideProvider<DesktopSleepEventsSteps>(desktopSleepEventsStepsProvider,
                                                             std::make_shared<SilentSleepSteps>())}) {
        // Attached before a test body runs, so that a server failure has a view to appear in; one
        // test detaches it again.
        program.container->get(appNavigatorProvider).attach(&view);
    }

    // A listener left behind would outlive the fixture and break the check, in a later test, that
    // none is set before the start.
    ~FirstFrame() override { DesktopEventChannel::instance().setListener({}); }

    void start() { test::waitFor(startFirstFrameServices(*program.container)); }

    // Declared before the container, because members are built in this order and the container's
    // overrides take both pointers.
    std::shared_ptr<HomeStartedNotifier> started = std::make_shared<HomeStartedNotifier>();
    std::shared_ptr<FakeFirstFrameSteps> steps = std::make_shared<FakeFirstFrameSteps>(started);
    NetworkTestContainer program{loopbackServer()};
    FakeNavigatorView view;
};

TEST_F(FirstFrame, aServerThatCannotStartIsShownAndTheRestStillStartsInOrder) {
    test::waitFor(program.container->get(settingsProvider).setAutostart(true));
    steps->serverFailure = QStringLiteral("Address already in use");
    LogCapture logs;
    ASSERT_FALSE(DesktopEventChannel::instance().hasListener());

    start();

    // The failed server start is followed by the scan all the same. The last entry also fixes what
    // comes after it: the listener and the started flag are still unset at the scan, and both are
    // set once the start returns.
    EXPECT_EQ(steps->log, (QStringList{QStringLiteral("overlay"), QStringLiteral("refreshNetworkState"),
                                       QStringLiteral("startServer"),
                                       QStringLiteral("smartScan light=1 sleepHandler=0 started=0")}));
    // The exception's own text reaches the user unchanged.
    EXPECT_EQ(view.errors, QStringList{QStringLiteral("Address already in use")});
    EXPECT_EQ(logs.count(QStringLiteral("Server"), QStringLiteral("Could not start the server")), 1);
    EXPECT_TRUE(DesktopEventChannel::instance().hasListener());
    EXPECT_TRUE(started->state());

    // Launch at login follows 2 s after the scan, with the setting as it stands then.
    program.clock->advance(1999ms);
    // The clock stands 1 ms short of the delay here; the next step makes it 2000 ms and the entry
    // appears.
    EXPECT_FALSE(steps->log.contains(QStringLiteral("autostart on")));
    program.clock->advance(1ms);
    EXPECT_EQ(steps->log.last(), QStringLiteral("autostart on"));
    program.clock->advance(10s);
    // Ten more seconds bring no second entry, so the delay runs once and does not repeat.
    EXPECT_EQ(steps->log.count(QStringLiteral("autostart on")), 1);
}

TEST_F(FirstFrame, aFailingBrightnessStepIsLoggedAndStopsNothing) {
    steps->overlayFails = true;
    LogCapture logs;

    start();

    EXPECT_EQ(
        logs.count(QStringLiteral("WindowWatcher"), QStringLiteral("Failed to update window brightness")), 1);
    // Overlay, network state, server and scan: the failed overlay counts because it logs before it
    // throws, and autostart is absent because the clock has not moved.
    EXPECT_EQ(steps->log.size(), 4);
    EXPECT_TRUE(view.errors.isEmpty());
    EXPECT_TRUE(DesktopEventChannel::instance().hasListener());
    EXPECT_TRUE(started->state());
}

TEST_F(FirstFrame, withoutAMountedNavigatorAServerFailureIsOnlyLogged) {
    // Undoes the fixture's attach. The view object still exists, so its empty list shows that
    // nothing was sent to it.
    program.container->get(appNavigatorProvider).attach(nullptr);
    steps->serverFailure = QStringLiteral("Permission denied");
    LogCapture logs;

    start();

    EXPECT_TRUE(view.errors.isEmpty());
    EXPECT_EQ(logs.count(QStringLiteral("Server"), QStringLiteral("Could not start the server")), 1);
    EXPECT_TRUE(started->state());
}

// The first frame through the program's own services: the HTTPS server on a loopback port, the network
// state and the light smart scan, with discovery kept out of sight.
class FirstFrameThroughTheProgram : public ::testing::Test {
protected:
    FirstFrameThroughTheProgram()
        : program({overrideProvider<DesktopSleepEventsSteps>(desktopSleepEventsStepsProvider,
                                                             std::make_shared<SilentSleepSteps>())}) {
        ProviderContainer& container = *program.container;
        container.get(appNavigatorProvider).attach(&view);
        container.get(nearbyDevicesProvider).setDiscoverable(false);
        SettingsNotifier& settings = container.get(settingsProvider);
        test::waitFor(settings.setMdnsScan(false));
        test::waitFor(settings.setMulticastScan(false));
        test::waitFor(settings.setFullNetScan(false));
        // Counts the change signals that arrive while a scan is on, not scans as such. The lambda
        // captures the container that the local reference names, which belongs to the fixture, so
        // it stays valid after the constructor returns.
        QObject::connect(&container.get(nearbyDevicesProvider), &Notifier::changed, [this, &container] {
            if (container.get(nearbyDevicesProvider).state().scanningNow)
                ++scans;
        });
    }

    ~FirstFrameThroughTheProgram() override {
        DesktopEventChannel::instance().setListener({});
        // Waits for the server to stop before the container goes, so that its port is released
        // within the test that took it.
        test::waitFor(program.container->get(serverProvider).stop());
    }

    int freePort() {
        // Port 0 lets the system choose a free port. The probe closes as the function returns,
        // after the number has been read, which leaves the port for the server.
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        return probe.serverPort();
    }

    NetworkTestContainer program{loopbackServer()};
    FakeNavigatorView view;
    int scans = 0;
};

TEST_F(FirstFrameThroughTheProgram, startsTheServerFromTheSettingsThenScans) {
    const int port = freePort();
    test::waitFor(program.container->get(settingsProvider).setPort(port));

    test::waitFor(startFirstFrameServices(*program.container));

    const std::optional<ServerState>& server = program.container->get(serverProvider).state();
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->port, port);
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(program.container->get(networkStateProvider).state().initialized);
    EXPECT_TRUE(view.errors.isEmpty());
    EXPECT_TRUE(program.container->get(homeStartedProvider).state());
}

TEST_F(FirstFrameThroughTheProgram, aPortInUseBecomesTheSnackBarAndStartUpGoesOn) {
    // Keeps listening to the end of the test, so that the port is still taken when the server
    // tries to bind it.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    test::waitFor(program.container->get(settingsProvider).setPort(occupant.serverPort()));
    LogCapture logs;

    test::waitFor(startFirstFrameServices(*program.container));

    EXPECT_FALSE(program.container->get(serverProvider).state().has_value());
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_FALSE(view.errors.front().isEmpty());
    const auto warning =
        std::find_if(logs.records().begin(), logs.records().end(), [](const LogRecord& record) {
            return record.message == QStringLiteral("Could not start the server");
        });
    ASSERT_NE(warning, logs.records().end());
    EXPECT_TRUE(warning->error == view.errors.front());
    EXPECT_TRUE(DesktopEventChannel::instance().hasListener());
    EXPECT_TRUE(program.container->get(homeStartedProvider).state());
}

} // namespace

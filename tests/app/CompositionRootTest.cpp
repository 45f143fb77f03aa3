#include "app/CompositionRoot.h"
#include "app/FirstFrameWait.h"
#include "core/channel/MethodChannel.h"
#include "core/logging/LogHub.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/platform/DesktopEventChannel.h"
#include "core/platform/DeviceInfo.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/PreferenceStoreError.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/startup/StartupProviders.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowActionsProvider.h"
#include "gallery/session/GallerySessionProvider.h"
#include "i18n/AppUiLanguage.h"
#include "network/fakes/FakeMulticast.h"
#include "network/fakes/RecordingMulticast.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"
#include "network/server/ServerOptions.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeTrayIcon.h"
#include "support/LogCapture.h"
#include "support/NetworkTestContainer.h"
#include "support/WaitFor.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/root/NavigatorSessionPages.h"

#include <QFile>
#include <QPixmapCache>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using namespace Qt::StringLiterals;

quint16 freePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

std::shared_ptr<ServerOptions> loopbackServerOptions() {
    auto options = std::make_shared<ServerOptions>();
    options->bindAddress = QHostAddress(QHostAddress::LocalHost);
    return options;
}

// The host's tray and window as start-up finds them, registered for the length of a test.
class RegisteredHost {
public:
    RegisteredHost() {
        PlatformServices::instance().registerAppWindow(&window);
        PlatformServices::instance().registerTrayIcon(&tray);
    }
    ~RegisteredHost() {
        PlatformServices::instance().registerTrayIcon(nullptr);
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    FakeAppWindow window;
    FakeTrayIcon tray;
};

// Start-up runs for real: the settings store in this test process's own configuration folder, the
// single-instance probe on the loopback address.
class StartUp : public ::testing::Test {
protected:
    ~StartUp() override { LogHub::root().setLevel(LogLevel::Info); }

    RegisteredHost host_;
};

TEST_F(StartUp, aFirstInstanceBuildsTheContainerWithItsFourOverrides) {
    QPixmapCache::setCacheLimit(1);
    const QStringList arguments{u"--verbose"_s, u"/startup"_s, u"--unknown"_s};

    const std::unique_ptr<CompositionRoot> root = test::waitFor(CompositionRoot::start(arguments));

    ASSERT_TRUE(root);
    ProviderContainer& container = root->container();
    EXPECT_EQ(container.get(startupArgumentsProvider), arguments);
    EXPECT_EQ(container.get(deviceRawInfoProvider), platformName());
    EXPECT_FALSE(container.get(persistenceProvider).getSecurityContext().certificateHash.isEmpty());
    EXPECT_NO_THROW(container.read(dynamicColorProvider));
    // The sessions' pages are the window's, unmounted while no root view is shown.
    const auto sessionPages =
        std::dynamic_pointer_cast<NavigatorSessionPages>(container.read(sessionPagesProvider));
    ASSERT_TRUE(sessionPages);
    EXPECT_FALSE(sessionPages->isMounted());
    EXPECT_EQ(LogHub::root().level(), LogLevel::All);
    EXPECT_EQ(host_.tray.calls,
              (QStringList{u"destroy"_s, u"setIcon"_s, u"setContextMenu"_s, u"setTooltip"_s}));
    EXPECT_FALSE(host_.window.visible) << "a start at login stays in the tray";
    EXPECT_EQ(QPixmapCache::cacheLimit(), 262144);
}

// An instance of the program already serves on the stored port, with the same identity: this start asks
// it to come forward and ends there.
TEST_F(StartUp, anInstanceThatAnswersEndsTheStartBeforeTrayCacheAndContainer) {
    const std::shared_ptr<PersistenceService> store =
        test::waitFor(PersistenceService::initialize(std::make_shared<AppUiLanguage>()));
    const quint16 port = freePort();
    test::waitFor(store->set<&SettingsState::port>(port));
    ProviderContainer running(
        {overrideProvider(persistenceProvider, store),
         overrideProvider(deviceRawInfoProvider, std::make_shared<DeviceInfo>(platformName())),
         overrideProvider(serverOptionsProvider, loopbackServerOptions())});
    ServerService& server = running.get(serverProvider);
    ASSERT_TRUE(test::waitFor(server.start(u"Desk"_s, port)));
    QPixmapCache::setCacheLimit(1);

    const std::unique_ptr<CompositionRoot> root = test::waitFor(CompositionRoot::start({}));
    test::waitFor(server.stop());

    EXPECT_FALSE(root);
    EXPECT_TRUE(host_.window.calls.contains(u"activate"_s)) << "the running instance came forward";
    EXPECT_TRUE(host_.tray.calls.isEmpty());
    EXPECT_EQ(QPixmapCache::cacheLimit(), 1);
}

TEST_F(StartUp, aFailingStepEndsTheStartWithItsError) {
    QTemporaryDir folder;
    QFile blocker(folder.filePath(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // The settings store cannot make its folder below a plain file.
    qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8() + "/config");

    EXPECT_THROW(test::waitFor(CompositionRoot::start({})), PreferenceStoreError);
    qputenv("XDG_CONFIG_HOME", configHome);
    EXPECT_TRUE(host_.tray.calls.isEmpty());
}

// The services of the first frame through the program's own: the HTTPS server on a loopback port, the
// network state and the light smart scan, with discovery kept out of sight and multicast on sockets that
// only record.
class FirstFrame : public ::testing::Test {
protected:
    FirstFrame() {
        ProviderContainer& container = root_.container();
        container.get(appNavigatorProvider).attach(&view_);
        container.get(nearbyDevicesProvider).setDiscoverable(false);
        SettingsNotifier& settings = container.get(settingsProvider);
        test::waitFor(settings.setMdnsScan(false));
        test::waitFor(settings.setMulticastScan(false));
        test::waitFor(settings.setFullNetScan(false));
        // What the rest of the program shows when a scan starts.
        QObject::connect(&container.get(nearbyDevicesProvider), &Notifier::changed, [this, &container] {
            if (!container.get(nearbyDevicesProvider).state().scanningNow)
                return;
            atScan_ << u"server=%1 addresses=%2 sleepHandler=%3 started=%4"_s
                           .arg(container.get(serverProvider).state().has_value())
                           .arg(container.get(networkStateProvider).state().initialized)
                           .arg(DesktopEventChannel::instance().hasListener())
                           .arg(container.get(homeStartedProvider).state());
        });
        network_->now = [] { return 0ms; };
        host_.setHandler([this](const QString& method, const QVariantMap&, MethodChannel::Respond respond) {
            hostCalls_ << method;
            respond(ChannelReply::success(false));
        });
    }

    ~FirstFrame() override {
        host_.setHandler({});
        root_.container().get(appNavigatorProvider).attach(nullptr);
        test::waitFor(root_.container().get(serverProvider).stop());
    }

    void start() { test::waitFor(root_.runFirstFrameServices()); }

    class NavigatorView : public ::NavigatorView {
    public:
        void showErrorSnackBar(const QString& message) override { errors << message; }
        void showInfoSnackBar(const QString&) override {}
        QCoro::Task<bool> confirm(QString, QString) override { co_return false; }

        QStringList errors;
    };

    std::shared_ptr<FakeNetwork> network_ = std::make_shared<FakeNetwork>();
    NetworkTestContainer program_{{
        overrideProvider(serverOptionsProvider, loopbackServerOptions()),
        // Start-up puts the desktop's colours here; there are none.
        overrideProvider(dynamicColorProvider, std::make_shared<std::optional<SystemColors>>()),
        recordingMulticastOverrides(network_)[0],
        recordingMulticastOverrides(network_)[1],
    }};
    std::shared_ptr<FakeClock> clock_ = program_.clock;
    CompositionRoot root_{std::move(program_.container)};
    NavigatorView view_;
    MethodChannel& host_ = MethodChannel::named(MethodChannel::hostChannelName);
    QStringList hostCalls_;
    QStringList atScan_;
};

TEST_F(FirstFrame, handlesSleepAndQuitThenStartsTheServerFromTheSettingsThenScans) {
    ProviderContainer& container = root_.container();
    const quint16 port = freePort();
    test::waitFor(container.get(settingsProvider).setPort(port));
    test::waitFor(container.get(settingsProvider).setAutostart(true));

    start();

    const std::optional<ServerState>& server = container.get(serverProvider).state();
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->port, port);
    // The quit handler is there before the server takes a show, so a quit during the scan ends it.
    EXPECT_EQ(atScan_, QStringList{u"server=1 addresses=1 sleepHandler=1 started=0"_s});
    EXPECT_TRUE(DesktopEventChannel::instance().hasListener());
    EXPECT_TRUE(container.get(homeStartedProvider).state());
    EXPECT_TRUE(view_.errors.isEmpty());

    // Launch at login follows 2 s after the scan, with the setting as it stands then.
    clock_->advance(1999ms);
    EXPECT_TRUE(hostCalls_.isEmpty());
    clock_->advance(1ms);
    ASSERT_TRUE(processEventsUntil([this] { return hostCalls_.size() >= 2; }));
    EXPECT_EQ(hostCalls_, (QStringList{u"launchAtLoginIsEnabled"_s, u"launchAtLoginEnable"_s}));
    clock_->advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(hostCalls_.size(), 2);
}

TEST_F(FirstFrame, aPortInUseBecomesTheSnackBarAndStartUpGoesOn) {
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    test::waitFor(root_.container().get(settingsProvider).setPort(occupant.serverPort()));
    LogCapture logs;

    start();

    EXPECT_FALSE(root_.container().get(serverProvider).state().has_value());
    // The user reads the warning in the program's language with the port to change; the server's own
    // reason goes to the log.
    EXPECT_EQ(view_.errors, QStringList{u"Server Error · Port "_s + QString::number(occupant.serverPort())});
    const auto warning =
        std::find_if(logs.records().begin(), logs.records().end(), [](const LogRecord& record) {
            return record.message == u"Could not start the server"_s;
        });
    ASSERT_NE(warning, logs.records().end());
    EXPECT_EQ(warning->loggerName, u"Server"_s);
    ASSERT_TRUE(warning->error.has_value());
    EXPECT_TRUE(warning->error->contains(QString::number(occupant.serverPort())))
        << warning->error->toStdString();
    EXPECT_TRUE(DesktopEventChannel::instance().hasListener());
    EXPECT_TRUE(root_.container().get(homeStartedProvider).state());
}

TEST_F(FirstFrame, withoutAMountedNavigatorAServerFailureIsOnlyLogged) {
    root_.container().get(appNavigatorProvider).attach(nullptr);
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    test::waitFor(root_.container().get(settingsProvider).setPort(occupant.serverPort()));
    LogCapture logs;

    start();

    EXPECT_TRUE(view_.errors.isEmpty());
    EXPECT_EQ(logs.count(u"Server"_s, u"Could not start the server"_s), 1);
    EXPECT_TRUE(root_.container().get(homeStartedProvider).state());
}

// A window that stays hidden (a start at login) draws no frame; the services start all the same, and
// the root view and its listeners are in place.
TEST_F(FirstFrame, aWindowThatDrawsNoFrameStillStartsTheServices) {
    RegisteredHost host;
    test::waitFor(root_.container().get(settingsProvider).setPort(freePort()));

    root_.showRootView(&host.window);

    EXPECT_EQ(host.window.rootView, QUrl(u"qrc:/Vistrela/RootView.qml"_s));
    EXPECT_TRUE(host.tray.events.menuItemClicked);
    ASSERT_TRUE(processEventsUntil([this] { return root_.container().get(homeStartedProvider).state(); }));
    EXPECT_TRUE(root_.container().get(serverProvider).state().has_value());
}

// The window actions cannot see the device network; the root gives them its forced quick scan, which
// announces this device when multicast scanning is on.
TEST_F(FirstFrame, aShowWithRescanLooksAroundWithAForcedQuickScan) {
    RegisteredHost host;
    ProviderContainer& container = root_.container();
    test::waitFor(container.get(settingsProvider).setMulticastScan(true));
    ASSERT_TRUE(test::waitFor(container.get(serverProvider).start(u"Desk"_s, freePort())));
    // The discovery restart marks the registry discoverable after a start; this test starts the server alone.
    container.get(nearbyDevicesProvider).setDiscoverable(true);
    AppWindowActions& windowActions = container.get(appWindowActionsProvider);

    test::waitFor(windowActions.showAppWindow(false));
    EXPECT_TRUE(network_->sent.empty());
    test::waitFor(windowActions.showAppWindow(true));
    EXPECT_FALSE(network_->sent.empty());
    EXPECT_TRUE(host.window.visible);
}

TEST(FirstFrameWait, aWindowThatIsNotShownRunsTheActionOnTheNextTurnOfTheLoop) {
    QQuickWindow hidden;
    for (QQuickWindow* window : {&hidden, static_cast<QQuickWindow*>(nullptr)}) {
        int runs = 0;
        FirstFrameWait::run(window, [&runs] { ++runs; });
        EXPECT_EQ(runs, 0);
        ASSERT_TRUE(processEventsUntil([&runs] { return runs > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1);
    }
}

} // namespace

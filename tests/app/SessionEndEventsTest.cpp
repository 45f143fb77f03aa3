/*
 * Ends a running show in three ways, through the program's exit, the system's quit and a confirmed
 * close to the tray, and checks what both devices are left with. SessionWorld supplies a source
 * and a display with real session controllers; the fixture adds a fake window and tray in the
 * platform registry and a navigator with a view. A test starts the outgoing side, usually hands
 * the same session to the display, triggers the ending on one side and then examines the state of
 * both. The other side learns of it by message, so where the display ends the show, the source's
 * state is waited for.
 */
#include "AppExitFakes.h"
#include "app/AppExit.h"
#include "app/DesktopSleepEvents.h"
#include "app/WindowCloseHandler.h"
#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigator.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/DesktopEventChannel.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/RootWindowState.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/fakes/RecordingMulticast.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"
#include "support/EventLoopWait.h"
#include "support/FakeWindowFrame.h"
#include "support/ListedAddresses.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The exit and the system's quit against the real session controllers of a source and a display.
class SessionEndEvents : public ::testing::Test {
protected:
    // The window and tray must be registered before an exit or close runs, since those reach them
    // through PlatformServices and not through their dependencies.
    SessionEndEvents() {
        PlatformServices::instance().registerAppWindow(&window_);
        PlatformServices::instance().registerTrayIcon(&tray_);
        window_.visible = true;
        window_.active = true;
        navigator_->attach(&view_);
    }
    // Clears the registry while tray_ and window_ still exist, so it is not left pointing at
    // destroyed members.
    ~SessionEndEvents() override {
        PlatformServices::instance().registerTrayIcon(nullptr);
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    // Builds a new exit on each call, wired to the source's sessions and clock. Its goodbye goes
    // to a network of its own, which no test looks at, and endEventLoop is empty so the test
    // process carries on.
    std::shared_ptr<AppExit> sourceExit() {
        return std::make_shared<AppExit>(AppExit::Dependencies{
            .sessions = world_.source.installation->container().read(gallerySessionProvider),
            .windowActions = std::make_shared<AppWindowActions>(),
            .navigator = navigator_,
            .clock = world_.source.installation->container().read(clockProvider),
            .multicast = Lazy<MulticastService>::of(recordingMulticast(std::make_shared<FakeNetwork>())),
            .endEventLoop = [](int) {},
        });
    }

    SessionWorld world_;
    // Comes before window_ and tray_, which hold references to it.
    Journal journal_;
    JournalWindow window_{journal_};
    JournalTrayIcon tray_{journal_};
    FakeNavigatorView view_;
    std::shared_ptr<AppNavigator> navigator_ = std::make_shared<AppNavigator>();
};

TEST_F(SessionEndEvents, theExitEndsTheOutgoingShowOnItsDisplayAndQuits) {
    const OutgoingGallerySession session = world_.startOutgoing({});
    // The display takes up the same session, so both controllers have a show to lose.
    world_.startIncoming(session);

    test::waitFor(sourceExit()->exitApp());

    EXPECT_FALSE(world_.source.controller().state().any());
    EXPECT_FALSE(world_.display.controller().state().any());
    // The display leaves the show's page once, not once for each side that ends it.
    EXPECT_EQ(world_.display.pages->returns, 1);
    EXPECT_TRUE(window_.destroyed);
}

TEST_F(SessionEndEvents, theExitIsAbandonedWhileTheDisplayCannotBeTold) {
    const OutgoingGallerySession session = world_.startOutgoing({});
    // With its installation stopped the display cannot answer, which makes ending the outgoing
    // show fail.
    world_.display.installation->stop();

    // The awaited exit finishes normally even when it is abandoned; the outcome has to be read
    // from the state and the window.
    test::waitFor(sourceExit()->exitApp());

    // The source keeps the session unchanged, and the user gets one error message in place of a
    // closed program.
    EXPECT_EQ(world_.source.controller().state().outgoing, session);
    EXPECT_FALSE(window_.destroyed);
    EXPECT_EQ(view_.errors.size(), 1);
}

TEST_F(SessionEndEvents, theSystemsQuitEndsTheIncomingShowAndTellsTheSource) {
    const OutgoingGallerySession session = world_.startOutgoing({});
    world_.startIncoming(session);
    ProviderContainer& display = world_.display.installation->container();
    // A local channel whose termination is just a journal entry, so the test can go on to look at
    // the source afterwards.
    DesktopEventChannel channel{[this] { journal_ << u"terminateWindow"_s; }};
    // This clock serves the network state alone; the handler's time bound runs on the display's
    // own clock.
    const auto clock = std::make_shared<FakeClock>();
    // Sessions, restart and scan come from the display's container, so the quit happens on the
    // receiving device.
    DesktopSleepEvents events(DesktopSleepEvents::Dependencies{
        .channel = &channel,
        .multicast = recordingMulticast(std::make_shared<FakeNetwork>()),
        .networkState =
            std::make_shared<NetworkStateNotifier>(std::make_shared<ListedAddresses>(), clock,
                                                   [] { return std::unique_ptr<ConnectivityWatcher>(); }),
        .networkServicesRestart = display.read(networkServicesRestartProvider),
        .scan = display.read(scanServiceProvider),
        .sessions = display.read(gallerySessionProvider),
        .clock = display.read(clockProvider),
    });

    test::waitFor(events.onDesktopSleepEvent(u"terminate_app"_s));

    // The display's own side is finished when the awaited handler returns, so no wait is needed
    // here, unlike for the source below.
    EXPECT_FALSE(world_.display.controller().state().any());
    EXPECT_TRUE(processEventsUntil([&] { return !world_.source.controller().state().any(); }));
    EXPECT_TRUE(journal_.contains(u"terminateWindow"_s));
}

// A close to the tray during a show asks first; this user says yes.
class ConfirmingView : public FakeNavigatorView {
public:
    // Counts the calls so that a test can tell one question from a repeated one.
    QCoro::Task<bool> confirm(QString, QString) override {
        ++questions;
        co_return true;
    }
    int questions = 0;
};

TEST_F(SessionEndEvents, aConfirmedCloseEndsTheIncomingShowAndTellsTheSource) {
    const OutgoingGallerySession session = world_.startOutgoing({});
    world_.startIncoming(session);
    ProviderContainer& display = world_.display.installation->container();
    // With this setting on, a close sends the window to the tray instead of taking the exit.
    test::waitFor(display.get(settingsProvider).set<&SettingsState::closeToTray>(true));
    ConfirmingView confirming;
    // Takes the place of the view attached by the fixture, so the question reaches the user who
    // agrees.
    navigator_->attach(&confirming);
    const auto clock = std::make_shared<FakeClock>();
    // The window state gets a save function that does nothing, so no placement is stored. The exit
    // given here would destroy window_ if the handler took that way.
    WindowCloseHandler handler(WindowCloseHandler::Dependencies{
        .windowState =
            std::make_shared<RootWindowState>(std::make_shared<FakeWindowFrame>(), *clock,
                                              [](WindowPosition, WindowSize) -> QCoro::Task<> { co_return; }),
        .settings = display.read(settingsProvider),
        .sessions = display.read(gallerySessionProvider),
        .navigator = navigator_,
        .clock = clock,
        .exit = sourceExit(),
    });

    test::waitFor(handler.handleClose());

    // The answer is asked for once, and the show ends on both devices after it.
    EXPECT_EQ(confirming.questions, 1);
    EXPECT_FALSE(world_.display.controller().state().any());
    EXPECT_TRUE(processEventsUntil([&] { return !world_.source.controller().state().any(); }));
    // The program lives on in the tray: the close ended the show without running the exit.
    EXPECT_FALSE(window_.destroyed);
}

} // namespace

/*
 * Runs the main window's start-up against a real Qt window, with fakes for the preference store,
 * the tray and the clock. The fixture registers its window with the global PlatformServices and
 * removes it at the end. Three tests call setUpMainWindowAtStart and look at the window's geometry
 * and visibility; the last reads rootWindowStateProvider, moves the window and checks the JSON
 * that reaches the store.
 */
#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/state/ProviderContainer.h"
#include "core/window/MainWindowSetup.h"
#include "core/window/WindowProviders.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeTrayIcon.h"
#include "support/FakeUiLanguage.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

// The host's window as App sees it, over a real Qt window.
class QtAppWindow : public AppWindow {
public:
    void setRootView(const QUrl&) override {}
    void showWindow() override { window.show(); }
    void hideWindow() override { window.hide(); }
    void activateWindow() override { window.show(); }
    void minimizeWindow() override { window.showMinimized(); }
    bool isWindowVisible() const override { return window.isVisible(); }
    // The states are a set of flags, so the minimised bit is tested by itself: it may be combined
    // with another, such as maximised.
    bool isWindowMinimized() const override { return window.windowStates() & Qt::WindowMinimized; }
    bool isWindowActive() const override { return window.isActive(); }
    void setPreventClose(bool) override {}
    void setCloseRequestListener(std::function<void()>) override {}
    void destroyWindow() override { window.hide(); }
    QWindow* qtWindow() override { return &window; }

    QWindow window;
};

class WindowStartupTest : public ::testing::Test {
protected:
    WindowStartupTest() { PlatformServices::instance().registerAppWindow(&appWindow_); }
    // The registry outlives the fixture. This body runs before the members are destroyed, so no
    // pointer to a dead window stays behind.
    ~WindowStartupTest() override { PlatformServices::instance().registerAppWindow(nullptr); }

    // Gives an empty string when nothing has been stored under the key; a stored value has to be a
    // string for std::get to return it.
    QString stored() const {
        const auto value = preferences_->value(QStringLiteral("window_dimensions"));
        return value ? std::get<QString>(*value) : QString();
    }

    QtAppWindow appWindow_;
    std::shared_ptr<FakePreferenceStore> preferences_ = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<PersistenceService> persistence_ =
        std::make_shared<PersistenceService>(preferences_, std::make_shared<FakeUiLanguage>());
};

TEST_F(WindowStartupTest, theDesktopStartPlacesTheWindowWhereItWasAndShowsIt) {
    preferences_->seed(QStringLiteral("window_dimensions"),
                       QStringLiteral(R"({"x":120.0,"y":90.0,"width":700.0,"height":560.0})"));
    setUpMainWindowAtStart(&appWindow_, persistence_, false);
    EXPECT_EQ(appWindow_.window.minimumSize(), QSize(400, 500));
    EXPECT_EQ(appWindow_.window.size(), QSize(700, 560));
    // The stored x and y are the corner of the window's frame, while width and height measure the
    // area inside it.
    EXPECT_EQ(appWindow_.window.framePosition(), QPoint(120, 90));
    EXPECT_TRUE(appWindow_.window.isVisible());
}

TEST_F(WindowStartupTest, aStartAtLoginSetsUpTheWindowButLeavesItHidden) {
    FakeTrayIcon tray;
    PlatformServices::instance().registerTrayIcon(&tray);
    setUpMainWindowAtStart(&appWindow_, persistence_, true);
    // The tray is local to this test, so it is taken out of the registry before it goes out of
    // scope.
    PlatformServices::instance().registerTrayIcon(nullptr);
    EXPECT_TRUE(tray.calls.isEmpty());
    EXPECT_FALSE(appWindow_.window.isVisible());
    EXPECT_EQ(appWindow_.window.minimumSize(), QSize(400, 500));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // With nothing stored, the size is 820 x 680, cut to the available screen but never below the
    // minimum. A screen of 800 x 600 gives 800 x 600; one of 360 x 450 gives 400 x 500.
    EXPECT_EQ(appWindow_.window.size(), QSize(std::max(400, std::min(available.width(), 820)),
                                              std::max(500, std::min(available.height(), 680))));
}

// Hidden without a notification area, the window could never be reached again.
TEST_F(WindowStartupTest, aStartAtLoginWithoutASystemTrayMinimisesTheWindow) {
    // Covers both ways of having no tray: none registered at all, and one registered that reports
    // itself unavailable.
    for (const bool trayRegistered : {false, true}) {
        FakeTrayIcon tray;
        tray.available = false;
        PlatformServices::instance().registerTrayIcon(trayRegistered ? &tray : nullptr);
        setUpMainWindowAtStart(&appWindow_, persistence_, true);
        PlatformServices::instance().registerTrayIcon(nullptr);
        EXPECT_TRUE(appWindow_.window.windowStates() & Qt::WindowMinimized) << trayRegistered;
        appWindow_.window.hide();
        // Both passes share one window. Without this reset the second would find it already
        // minimised and pass whatever the set-up did.
        appWindow_.window.setWindowStates(Qt::WindowNoState);
    }
}

TEST_F(WindowStartupTest, movesAndResizesOfTheRealWindowReachTheSettingsStore) {
    auto clock = std::make_shared<FakeClock>();
    ProviderContainer container({overrideProvider(persistenceProvider, persistence_),
                                 overrideProvider(clockProvider, std::shared_ptr<Clock>(clock))});
    // Read for its effect alone, ahead of the changes below, which are the ones the store should
    // receive.
    container.read(rootWindowStateProvider);
    appWindow_.window.resize(640, 520);
    appWindow_.window.setFramePosition(QPoint(30, 40));
    appWindow_.window.show();
    ASSERT_TRUE(processEventsUntil([&] { return appWindow_.window.isExposed(); }));
    // Time is moved by hand instead of slept through; processEvents then runs what that has left
    // queued, before the store is read.
    clock->advance(300ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(), QStringLiteral(R"({"x":30.0,"y":40.0,"width":640.0,"height":520.0})"));

    // Full screen is not the window's own geometry: it is not kept.
    appWindow_.window.showFullScreen();
    // Waits until full screen has really changed the size; otherwise an unchanged store would
    // prove nothing. The clock then moves 1000 ms, well past the 300 ms that sufficed for the save
    // above.
    ASSERT_TRUE(processEventsUntil([&] { return appWindow_.window.size() != QSize(640, 520); }));
    clock->advance(1000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(), QStringLiteral(R"({"x":30.0,"y":40.0,"width":640.0,"height":520.0})"));
}

} // namespace

/*
 * Closes a real MainWindow and checks who decides what happens. The first test looks at the window
 * alone: its refusal flag and its listener. The second connects it to WindowCloseHandler, with
 * fakes for the tray, the language and the stored preferences; there close() is refused at once
 * and the hiding is awaited in the event loop. The window and tray are registered globally, so the
 * test has to unregister them before they go out of scope.
 */
#include "app/AppExit.h"
#include "app/AppExitProvider.h"
#include "app/WindowCloseHandler.h"
#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/window/RootWindowState.h"
#include "core/window/WindowProviders.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/GallerySessionProvider.h"
#include "host/MainWindow.h"
#include "support/EventLoopWait.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeTrayIcon.h"
#include "support/FakeUiLanguage.h"

#include <gtest/gtest.h>

namespace {

// QWindow::close() goes through the platform window's close, the same way as the window manager's close
// button, so the window sees a real, spontaneous close event.
TEST(MainWindowClose, withPreventCloseOnACloseIsRefusedAndReported) {
    MainWindow window;
    window.showWindow();
    int requests = 0;
    window.setCloseRequestListener([&requests] { ++requests; });
    window.setPreventClose(true);

    EXPECT_FALSE(window.close());
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(window.isWindowVisible());

    window.setPreventClose(false);
    EXPECT_TRUE(window.close());
    // The count stays at 1, because a close that is allowed is not reported as a request.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(window.isWindowVisible());
}

TEST(MainWindowClose, theCloseButtonHidesTheWindowIntoTheTrayAndSavesItsGeometry) {
    auto store = std::make_shared<FakePreferenceStore>();
    // Seeded before the container reads any settings, so that the handler finds hiding to the tray
    // switched on.
    store->seed(PreferenceKey::closeToTray, true);
    FakeTrayIcon tray;
    MainWindow window;
    PlatformServices::instance().registerAppWindow(&window);
    PlatformServices::instance().registerTrayIcon(&tray);
    {
        // The container and handler live in an inner block, so they are destroyed while the window
        // and tray are still registered.
        ProviderContainer container(
            {overrideProvider(persistenceProvider, std::make_shared<PersistenceService>(
                                                       store, std::make_shared<FakeUiLanguage>()))});
        WindowCloseHandler handler(WindowCloseHandler::Dependencies{
            container.read(rootWindowStateProvider), container.read(settingsProvider),
            container.read(gallerySessionProvider), container.read(appNavigatorProvider),
            container.read(clockProvider), container.read(appExitProvider)});
        window.showWindow();
        handler.enablePreventClose();

        EXPECT_FALSE(window.close());
        // The refused close() returns before the handler has finished, so the checks below wait
        // until the closing state is cleared.
        EXPECT_TRUE(processEventsUntil([&] { return !container.get(rootWindowStateProvider).isClosing(); }));
        EXPECT_FALSE(window.isWindowVisible());
        // Hiding into the tray must not start the program's exit.
        EXPECT_FALSE(container.get(appExitProvider).isExiting());
        EXPECT_TRUE(store->changes().contains(QStringLiteral("write ") + PreferenceKey::windowDimensions));

        // A second round shows that handling one close does not use up the prevention.
        window.showWindow();
        EXPECT_FALSE(window.close()) << "every close comes back to the handler";
        EXPECT_TRUE(processEventsUntil([&] { return !window.isWindowVisible(); }));
    }
    PlatformServices::instance().registerAppWindow(nullptr);
    PlatformServices::instance().registerTrayIcon(nullptr);
}

} // namespace

/*
 * Brings the main window to its starting geometry and visibility. The start-up entry wraps the Qt
 * window in a frame and the settings in a geometry store, then hands both down to the overload
 * that asks placeMainWindow for a size and position and applies them. Showing or minimising comes
 * last, after the geometry is set.
 */
#include "core/window/MainWindowSetup.h"

#include "core/logging/Logger.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/tray/TrayIconHost.h"
#include "core/window/QWindowFrame.h"
#include "core/window/QtScreenLayout.h"
#include "core/window/WindowFrame.h"
#include "core/window/WindowGeometryStore.h"
#include "core/window/WindowPlacement.h"
#include "core/window/WindowProviders.h"

void setUpMainWindow(const StoredWindowDimensions& stored, const ScreenLayout& screens, WindowFrame& frame) {
    frame.setMinimumSize(minimumWindowSize);
    const bool canPosition = frame.canBePositioned();
    const WindowPlacement placement = placeMainWindow(stored, screens, canPosition);
    frame.resize(placement.size);
    if (placement.position)
        frame.move(*placement.position);
    // The static flag is shared by all calls in the process; exchange returns its former value, so
    // the first call gets false and logs, and later ones get true and stay silent.
    if (!canPosition) {
        static bool told = false;
        if (!std::exchange(told, true))
            Logger(QStringLiteral("WindowWatcher"))
                .info(QStringLiteral(
                    "The window system keeps window positions to itself: only the size is restored"));
    }
}

void setUpMainWindow(const WindowGeometryStore& store, WindowFrame& frame) {
    setUpMainWindow(store.read(), store.screens(), frame);
}

void setUpMainWindowAtStart(AppWindow* window, std::shared_ptr<PersistenceService> store,
                            bool startedAtLogin) {
    // The window exists since the host made it, and its chrome follows the desktop's own theme: the
    // window-management set-up and the window brightness have nothing to do here.
    if (!window)
        return;
    // Without a Qt window the geometry is skipped, but the visibility below is still decided.
    if (window->qtWindow()) {
        const WindowGeometryStore geometry(windowGeometryAccess(std::move(store)),
                                           std::make_shared<QtScreenLayout>());
        QWindowFrame frame(*window->qtWindow());
        setUpMainWindow(geometry, frame);
    }
    const TrayIconHost* tray = PlatformServices::instance().trayIcon();
    if (!startedAtLogin)
        window->showWindow();
    else if (!tray || !tray->isSystemTrayAvailable())
        window->minimizeWindow();
}

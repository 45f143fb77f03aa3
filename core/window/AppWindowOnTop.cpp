/*
 * Answers from the window's own state where that settles it, and otherwise asks the host.
 */
#include "core/window/AppWindowOnTop.h"

#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"

QCoro::Task<bool> isAppWindowOnTop(HostChannelClient host) {
    const AppWindow* window = PlatformServices::instance().appWindow();
    if (!window || !window->isWindowVisible() || window->isWindowMinimized())
        co_return false;
    // Kept apart from onTop so that a host answering no is not mistaken for a failed call, which
    // falls back to the focus.
    bool answered = false;
    bool onTop = false;
    try {
        onTop = co_await host.isAppWindowOnTop();
        answered = true;
    } catch (...) {
    }
    if (answered)
        co_return onTop;
    // The window may have gone while the host was asked.
    window = PlatformServices::instance().appWindow();
    co_return window && window->isWindowActive();
}

/*
 * Runs a window close as one coroutine, from the close request to a hidden or minimised window or
 * to the program's exit. The closing flag in the root window state admits one close at a time;
 * closeWindow sets it, and the result of runClose decides whether it is cleared. Questions and the
 * end of an outgoing show come first, while the window is still visible and the close can be given
 * up. Hiding, saving the geometry and then exiting or ending the sessions follow.
 */
#include "app/WindowCloseHandler.h"

#include "app/AppExit.h"
#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "core/async/FinishesWithin.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/SettingsNotifier.h"
#include "core/tray/TrayIconHost.h"
#include "core/window/RootWindowState.h"
#include "gallery/session/GallerySessionEnds.h"
#include "i18n/CurrentTexts.h"

#include <stdexcept>

namespace {

Logger windowLogger() {
    return Logger(QStringLiteral("WindowWatcher"));
}

// Throws instead of returning null, so callers place it inside a try block and treat a missing
// window like a failed window call.
AppWindow& requireWindow() {
    AppWindow* window = PlatformServices::instance().appWindow();
    if (!window)
        throw std::runtime_error("the program has no window");
    return *window;
}

// Hiding into a tray that the desktop does not show would leave no way back to the window.
bool canComeBackThroughTray() {
    const TrayIconHost* tray = PlatformServices::instance().trayIcon();
    return tray && tray->isSystemTrayAvailable();
}

// Neither a late nor a failed save stops the close; both end as a warning.
QCoro::Task<> persistGeometryWithinBound(std::shared_ptr<RootWindowState> windowState,
                                         std::shared_ptr<Clock> clock) {
    const QString failed = QStringLiteral("Failed to persist window dimensions while closing");
    try {
        QCoro::Task<bool> bounded =
            finishesWithin(clock, WindowCloseHandler::geometrySaveBound, windowState->persistGeometryNow());
        if (!co_await std::move(bounded))
            windowLogger().warning(failed, QStringLiteral("no answer within 250 ms"));
    } catch (...) {
        windowLogger().warning(failed, describeCurrentException());
    }
}

// The close once its flag is set; true when the close is over (the flag to be cleared), false when the
// exit has taken over.
QCoro::Task<bool> runClose(std::shared_ptr<const WindowCloseHandler::Dependencies> in) {
    // The setting and the sessions are read once, before any wait, so a change made while the
    // question is open does not alter this close.
    const bool closeToTray = in->settings->state().closeToTray;
    const GallerySessionEnds::Sessions sessions = in->sessions->sessions();

    if (sessions.any()) {
        // Without a mounted navigator the question cannot be asked, so the close is given up and
        // the sessions go on.
        if (!in->navigator->isMounted())
            co_return true;
        const QString title = currentTexts().slideshow().endQuestion();
        const QString message = currentTexts().slideshow().endOnQuitText();
        QCoro::Task<bool> question = in->navigator->confirm(title, message);
        if (!co_await std::move(question))
            co_return true;
    }

    // This comes before hiding, so that an unconfirmed end leaves the window on screen with the
    // error in it.
    if (sessions.outgoing()) {
        QCoro::Task<bool> end = outgoingShowEndedInTime(in->sessions, in->clock);
        if (!co_await std::move(end)) {
            in->navigator->showErrorSnackBar(
                currentTexts().slideshow().endUnconfirmed(*sessions.outgoingDisplayAlias));
            co_return true;
        }
    }

    bool hidden = false;
    // Without a tray the window is minimised below instead, so that the taskbar still leads back to it.
    if (!closeToTray || canComeBackThroughTray()) {
        try {
            requireWindow().hideWindow();
            hidden = true;
        } catch (...) {
            windowLogger().warning(QStringLiteral("Failed to hide window while closing"),
                                   describeCurrentException());
        }
    }

    // Saving after the hide keeps a slow save from holding the window on screen, and awaiting it
    // before the exit gives it its time to finish.
    QCoro::Task<> save = persistGeometryWithinBound(in->windowState, in->clock);
    co_await std::move(save);

    if (!closeToTray) {
        QCoro::Task<> exit = in->exit->exitApp(hidden);
        co_await std::move(exit);
        // An exit that could not end the outgoing show gives the window back; the next close must work.
        AppWindow* window = PlatformServices::instance().appWindow();
        // A visible window gives true and clears the flag. With the window still hidden the result
        // is false, the flag stays set and further close requests are ignored.
        co_return window && window->isWindowVisible();
    }

    // Reached only when closing to the tray. A failure in one of these steps skips the rest, the
    // minimising included, and is logged by closeWindow.
    if (sessions.any()) {
        co_await in->sessions->endOutgoingSession(true);
        co_await in->sessions->endIncomingSession(true);
        co_await in->sessions->endLocalSession(SessionStopReason::Display);
    }

    // Covers both a hide that threw and one that was not tried for want of a tray.
    if (!hidden) {
        try {
            requireWindow().minimizeWindow();
        } catch (...) {
            windowLogger().warning(QStringLiteral("Failed to minimize window after hide failure"),
                                   describeCurrentException());
        }
    }
    co_return true;
}

QCoro::Task<> closeWindow(std::shared_ptr<const WindowCloseHandler::Dependencies> in) {
    // Kept separately because `in` is moved into runClose, while the flag must still be cleared
    // afterwards.
    const std::shared_ptr<RootWindowState> windowState = in->windowState;
    // No await lies between this check and setting the flag, so a second request cannot slip in
    // between.
    if (windowState->isClosing())
        co_return;
    windowState->setClosing(true);
    try {
        QCoro::Task<bool> close = runClose(std::move(in));
        if (co_await std::move(close))
            windowState->setClosing(false);
    } catch (...) {
        // Without this, one failed close would block every later one.
        windowState->setClosing(false);
        windowLogger().warning(QStringLiteral("Failed to close window"), describeCurrentException());
    }
}

} // namespace

// Held by shared pointer so that a running close keeps its dependencies when the handler is
// destroyed.
WindowCloseHandler::WindowCloseHandler(Dependencies dependencies)
    : dependencies_(std::make_shared<const Dependencies>(std::move(dependencies))) {}

QCoro::Task<> WindowCloseHandler::handleClose() {
    return closeWindow(dependencies_);
}

void WindowCloseHandler::enablePreventClose() {
    try {
        AppWindow& window = requireWindow();
        // The window may keep the listener longer than this handler lives; once the dependencies
        // are gone, a request does nothing.
        const std::weak_ptr<const Dependencies> dependencies = dependencies_;
        window.setCloseRequestListener([dependencies] {
            if (std::shared_ptr<const Dependencies> alive = dependencies.lock())
                runGuarded(closeWindow(std::move(alive)), windowLogger(),
                           QStringLiteral("Failed to close window"));
        });
        // Set only after the listener is in place; if installing it throws, the window's own
        // closing is not blocked here.
        window.setPreventClose(true);
    } catch (...) {
        windowLogger().warning(QStringLiteral("Failed to set prevent close"), describeCurrentException());
    }
}

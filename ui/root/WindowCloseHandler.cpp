/*
 * Carries out a close request as one chain of awaited steps: ask about running shows, end an
 * outgoing one, hide the window, save its geometry, then quit or stay in the tray. The closing
 * flag in the window state guards the chain: closeWindow() sets it, later requests return while it
 * is set, and the result of runClose() decides whether it is cleared. The inputs are read before
 * the chain starts and held as shared pointers, so a step after a suspension does not depend on
 * the handler.
 */
#include "ui/root/WindowCloseHandler.h"

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/async/EventBoundary.h"
#include "core/async/FinishesWithin.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/SettingsNotifier.h"
#include "core/tray/TrayIconHost.h"
#include "core/window/RootWindowState.h"
#include "core/window/WindowProviders.h"
#include "gallery/session/GallerySessionEndsProvider.h"
#include "i18n/CurrentTexts.h"
#include "ui/root/OutgoingShowEnd.h"

#include <stdexcept>

namespace {

Logger windowLogger() {
    return Logger(QStringLiteral("WindowWatcher"));
}

// Throws rather than returning null, so that a missing window lands in the callers' catch blocks
// and is logged like a failed window call.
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

// A timeout or an error is only logged: the close goes on without the saved geometry.
QCoro::Task<> persistGeometryWithinBound(std::shared_ptr<RootWindowState> windowState,
                                         std::shared_ptr<Clock> clock) {
    const QString failed = QStringLiteral("Failed to persist window dimensions while closing");
    try {
        const bool finished = co_await finishesWithin(clock, WindowCloseHandler::geometrySaveBound,
                                                      windowState->persistGeometryNow());
        if (!finished)
            windowLogger().warning(failed, QStringLiteral("no answer within 250 ms"));
    } catch (...) {
        windowLogger().warning(failed, describeCurrentException());
    }
}

struct CloseInputs {
    std::shared_ptr<RootWindowState> windowState;
    std::shared_ptr<SettingsNotifier> settings;
    std::shared_ptr<GallerySessionEnds> sessions;
    std::shared_ptr<AppNavigator> navigator;
    std::shared_ptr<Clock> clock;
    WindowCloseHandler::ExitApp exitApp;
};

// The close once its flag is set; true when the close is over (the flag to be cleared), false when the
// exit has taken over.
QCoro::Task<bool> runClose(CloseInputs in) {
    // Read once, before the first suspension: changing the setting while the question is open does
    // not change what this close does.
    const bool closeToTray = in.settings->state().closeToTray;
    const GallerySessionEnds::Sessions sessions = in.sessions->sessions();

    if (sessions.any()) {
        // Without a mounted navigator the question cannot be asked, so the close is given up and
        // the shows are left running.
        if (!in.navigator->isMounted())
            co_return true;
        const QString title = currentTexts().slideshow().endQuestion();
        const QString message = currentTexts().slideshow().endOnQuitText();
        if (!co_await in.navigator->confirm(title, message))
            co_return true;
    }

    if (sessions.outgoing()) {
        // Done before the window is hidden, so that when the display does not answer in time the
        // window is still there to show the error.
        if (!co_await outgoingShowEndedInTime(in.sessions, in.clock)) {
            in.navigator->showErrorSnackBar(
                currentTexts().slideshow().endUnconfirmed(*sessions.outgoingDisplayAlias));
            co_return true;
        }
    }

    // Stays false when hiding is skipped or throws. The exit is told this value, and the tray path
    // minimises the window on it.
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

    // Saved after hiding, so the user does not look at a window waiting up to 250 ms for the save.
    co_await persistGeometryWithinBound(in.windowState, in.clock);

    if (!closeToTray) {
        co_await in.exitApp(hidden);
        // An exit that could not end the outgoing show gives the window back; the next close must work.
        AppWindow* window = PlatformServices::instance().appWindow();
        // A visible window here gives true, which clears the flag so that it can be closed again.
        // A hidden or missing one gives false, and further close requests are ignored while the
        // program quits.
        co_return window && window->isWindowVisible();
    }

    // Only the tray path gets here. The sessions end one after another; if one throws, the later
    // ones and the minimising are skipped, and closeWindow() logs it and clears the flag.
    if (sessions.any()) {
        co_await in.sessions->endOutgoingSession(true);
        co_await in.sessions->endIncomingSession(true);
        co_await in.sessions->endLocalSession();
    }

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

QCoro::Task<> closeWindow(CloseInputs in) {
    // A reference of its own, because the inputs are moved into runClose() and the flag must still
    // be reachable afterwards.
    std::shared_ptr<RootWindowState> windowState = in.windowState;
    if (windowState->isClosing())
        co_return;
    // Nothing suspends between the check and this line, so two requests on the same thread cannot
    // both get past it.
    windowState->setClosing(true);
    try {
        if (co_await runClose(std::move(in)))
            windowState->setClosing(false);
    } catch (...) {
        // Without this, one failed step would make later close requests go unanswered.
        windowState->setClosing(false);
        windowLogger().warning(QStringLiteral("Failed to close window"), describeCurrentException());
    }
}

QCoro::Task<> nothingToDo() {
    co_return;
}

} // namespace

struct WindowCloseHandler::Parts {
    ProviderContainer& container;
    ExitApp exitApp;

    // A plain function, not a coroutine: the container is read before it returns, and
    // closeWindow() owns its inputs. The task it returns therefore does not need these parts to
    // stay alive.
    QCoro::Task<> handleClose() const {
        CloseInputs in;
        try {
            in = {container.read(rootWindowStateProvider),
                  container.read(settingsProvider),
                  container.read(gallerySessionEndsProvider),
                  container.read(appNavigatorProvider),
                  container.read(clockProvider),
                  exitApp};
        } catch (...) {
            windowLogger().warning(QStringLiteral("Failed to close window"), describeCurrentException());
            // The flag was not set yet, so a finished task is enough and the next request starts
            // afresh.
            return nothingToDo();
        }
        return closeWindow(std::move(in));
    }
};

WindowCloseHandler::WindowCloseHandler(ProviderContainer& container, ExitApp exitApp)
    : parts_(std::make_shared<Parts>(Parts{container, std::move(exitApp)})) {}

QCoro::Task<> WindowCloseHandler::handleClose() {
    return parts_->handleClose();
}

void WindowCloseHandler::enablePreventClose() {
    try {
        AppWindow& window = requireWindow();
        // The window may keep its listener longer than the handler lives; a weak pointer neither
        // dangles nor prolongs the handler's life.
        const std::weak_ptr<const Parts> parts = parts_;
        window.setCloseRequestListener([parts] {
            if (const std::shared_ptr<const Parts> alive = parts.lock())
                runGuarded(alive->handleClose(), windowLogger(), QStringLiteral("Failed to close window"));
        });
        // Comes after the listener is set: if that throws, this call does not leave a close button
        // that nobody answers.
        window.setPreventClose(true);
    } catch (...) {
        windowLogger().warning(QStringLiteral("Failed to set prevent close"), describeCurrentException());
    }
}

/*
 * Quits the program in a fixed order: a show on a display is ended first, then the window is
 * hidden, the remaining sessions are ended, the tray icon and the exit announcement are handled
 * under a time bound, and last the window is destroyed. Only the first step can call the exit off;
 * a failure in a later one is logged and the next step still runs. AppExit::run drives the
 * sequence, and the coroutines above it take their arguments by value, so a suspended step does
 * not lean on its caller's frame.
 */
#include "app/AppExit.h"

#include "core/async/EventBoundary.h"
#include "core/async/FinishesWithin.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/tray/TrayIconHost.h"
#include "core/window/AppWindowActions.h"
#include "gallery/session/GallerySessionEnds.h"
#include "i18n/CurrentTexts.h"
#include "network/multicast/MulticastService.h"

#include <stdexcept>

namespace {

const Logger& trayLogger() {
    static const Logger logger(QStringLiteral("TrayHelper"));
    return logger;
}

// A display that cannot be told, fails or stays silent past the bound: the show is not known to be over.
QCoro::Task<bool> outgoingSessionEnded(AppExit::Dependencies dependencies) {
    try {
        QCoro::Task<bool> end = outgoingShowEndedInTime(dependencies.sessions, dependencies.clock);
        // Awaited inside the try block, so that an exception from the wait ends up as false here
        // and does not reach run.
        co_return co_await std::move(end);
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<> giveBackWindow(AppExit::Dependencies dependencies, QString displayAlias) {
    QString failure;
    try {
        co_await dependencies.windowActions->showAppWindow();
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!failure.isEmpty())
        trayLogger().warning(QStringLiteral("Failed to restore window after remote end failure"), failure);
    // Reached also when the window could not be brought back; without a mounted navigator the
    // message is left out.
    if (dependencies.navigator->isMounted())
        dependencies.navigator->showErrorSnackBar(currentTexts().slideshow().endUnconfirmed(displayAlias));
}

// The ends run one after the other. An exception from one skips those after it and reaches run,
// which logs it and goes on with the exit.
QCoro::Task<> endSessions(std::shared_ptr<GallerySessionEnds> sessions) {
    // No quick scan after these ends: the program is leaving.
    co_await sessions->endOutgoingSession(false);
    co_await sessions->endIncomingSession(false);
    co_await sessions->endLocalSession(SessionStopReason::Quit);
}

// Turns an exception into its description; an empty string stands for success.
QCoro::Task<QString> failureOf(QCoro::Task<> work) {
    try {
        co_await std::move(work);
    } catch (...) {
        co_return describeCurrentException();
    }
    co_return QString();
}

// As a coroutine it stores an exception from destroy in its task, where failureOf picks it up. A
// null tray pointer means there is nothing to remove.
QCoro::Task<> destroyRegisteredTray() {
    if (TrayIconHost* tray = PlatformServices::instance().trayIcon())
        tray->destroy();
    co_return;
}

// Peers that receive it remove this device.
QCoro::Task<> announceExit(Lazy<MulticastService> multicast) {
    const std::shared_ptr<MulticastService> service = multicast.get();
    co_await service->announceExit();
}

// Both run at once; a failure of either is reported after both have finished.
QCoro::Task<> removeTrayAndAnnounce(AppExit::Dependencies dependencies) {
    // A QCoro task starts when it is created, so the announcement is under way before the first
    // co_await below.
    QCoro::Task<QString> tray = failureOf(destroyRegisteredTray());
    QCoro::Task<QString> announcement = failureOf(announceExit(dependencies.multicast));
    const QString trayFailure = co_await std::move(tray);
    const QString announcementFailure = co_await std::move(announcement);
    QStringList failures;
    for (const QString& failure : {trayFailure, announcementFailure}) {
        if (!failure.isEmpty())
            failures << failure;
    }
    // Two failures "a" and "b" leave here as the one message "a; b".
    if (!failures.isEmpty())
        throw std::runtime_error(failures.join(QStringLiteral("; ")).toStdString());
}

QCoro::Task<> cleanUpWithinBound(AppExit::Dependencies dependencies) {
    QString failure;
    try {
        QCoro::Task<bool> bounded =
            finishesWithin(dependencies.clock, AppExit::cleanupBound, removeTrayAndAnnounce(dependencies));
        // False means that the time ran out, which is logged as "not finished within 400 ms".
        if (!co_await std::move(bounded))
            failure = QStringLiteral("not finished within %1 ms").arg(AppExit::cleanupBound.count());
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!failure.isEmpty())
        trayLogger().warning(QStringLiteral("Exit cleanup did not complete"), failure);
}

void destroyWindow() {
    AppWindow* window = PlatformServices::instance().appWindow();
    // The exception is caught in run, which then ends the event loop directly.
    if (!window)
        throw std::runtime_error("the program has no window");
    window->setPreventClose(false);
    window->destroyWindow();
}

} // namespace

AppExit::AppExit(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<> AppExit::exitApp(bool windowAlreadyHidden) {
    // The shared pointer passed to the static coroutine lives in its frame. Without a shared
    // owner, shared_from_this throws std::bad_weak_ptr.
    return run(shared_from_this(), windowAlreadyHidden);
}

QCoro::Task<> AppExit::run(std::shared_ptr<AppExit> self, bool windowAlreadyHidden) {
    if (self->exiting_)
        co_return;
    // Set before the first wait, so a request that arrives while this one is suspended returns at
    // once.
    self->exiting_ = true;
    const Dependencies dependencies = self->dependencies_;

    // The one reason to give up: a show on a display that would keep running without its source.
    if (const auto outgoing = dependencies.sessions->sessions().outgoingDisplayAlias) {
        QCoro::Task<bool> end = outgoingSessionEnded(dependencies);
        if (!co_await std::move(end)) {
            // Cleared before the window is given back, so the user can ask again while that is
            // still going on.
            self->exiting_ = false;
            QCoro::Task<> giveBack = giveBackWindow(dependencies, *outgoing);
            co_await std::move(giveBack);
            co_return;
        }
    }

    if (!windowAlreadyHidden) {
        try {
            dependencies.windowActions->hideAppWindow();
        } catch (...) {
            trayLogger().warning(QStringLiteral("Failed to hide window while exiting"),
                                 describeCurrentException());
        }
    }

    QString sessionFailure;
    try {
        QCoro::Task<> ends = endSessions(dependencies.sessions);
        co_await std::move(ends);
    } catch (...) {
        sessionFailure = describeCurrentException();
    }
    if (!sessionFailure.isEmpty())
        trayLogger().warning(QStringLiteral("Failed to clean up gallery state while exiting"),
                             sessionFailure);

    QCoro::Task<> cleanup = cleanUpWithinBound(dependencies);
    co_await std::move(cleanup);

    try {
        // Destroying the window ends the event loop, and with it the process.
        destroyWindow();
        co_return;
    } catch (...) {
        trayLogger().warning(QStringLiteral("Failed to destroy window while exiting"),
                             describeCurrentException());
    }
    // Reached only when destroyWindow threw.
    dependencies.endEventLoop(0);
}

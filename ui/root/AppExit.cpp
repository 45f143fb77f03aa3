/*
 * Runs the program's exit as a chain of coroutines: confirm that a show on a display is over, hide
 * the window, end the sessions, clean up, destroy the window. Only an unconfirmed show stops the
 * chain; later failures are logged and the exit goes on. Helpers take the services by value, so
 * each coroutine frame owns what it needs across its waits. Failures are often carried as strings,
 * with an empty one meaning success.
 */
#include "ui/root/AppExit.h"

#include "core/async/EventBoundary.h"
#include "core/async/FinishesWithin.h"
#include "core/logging/Logger.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "i18n/CurrentTexts.h"
#include "ui/root/OutgoingShowEnd.h"

#include <stdexcept>

namespace {

const Logger& trayLogger() {
    static const Logger logger(QStringLiteral("TrayHelper"));
    return logger;
}

// A display that cannot be told, fails or stays silent past the bound: the show is not known to be over.
QCoro::Task<bool> outgoingSessionEnded(AppExitServices services) {
    try {
        co_return co_await outgoingShowEndedInTime(services.sessions, services.clock);
    } catch (...) {
    }
    co_return false;
}

// Undoes the hiding when the exit is given up, and tells the user which display did not confirm.
// The message is tried even when the window could not be shown.
QCoro::Task<> giveBackWindow(AppExitServices services, QString displayAlias) {
    QString failure;
    try {
        co_await services.windowActions->showAppWindow();
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!failure.isEmpty())
        trayLogger().warning(QStringLiteral("Failed to restore window after remote end failure"), failure);
    // Asked after the wait, since the interface may have gone in the meantime.
    if (services.navigator->isMounted())
        services.navigator->showErrorSnackBar(currentTexts().slideshow().endUnconfirmed(displayAlias));
}

// Ends the sessions one after the other; an exception leaves through the task to run, which logs
// it and continues.
QCoro::Task<> endSessions(std::shared_ptr<GallerySessionEnds> sessions) {
    // No quick scan after these ends: the program is leaving.
    co_await sessions->endOutgoingSession(false);
    co_await sessions->endIncomingSession(false);
    co_await sessions->endLocalSession();
}

// Turns a task's exception into its text, so that a caller waiting for several tasks can collect
// every outcome before reporting.
QCoro::Task<QString> failureOf(QCoro::Task<> work) {
    try {
        co_await std::move(work);
    } catch (...) {
        co_return describeCurrentException();
    }
    co_return QString();
}

// Both run at once; a failure of either is reported after both have finished.
QCoro::Task<> removeTrayAndAnnounce(AppExitServices services) {
    // QCoro tasks start when they are called, so both are under way before the first wait below.
    QCoro::Task<QString> tray = failureOf(services.destroyTray());
    QCoro::Task<QString> announcement = failureOf(services.announceExit());
    const QString trayFailure = co_await std::move(tray);
    const QString announcementFailure = co_await std::move(announcement);
    QStringList failures;
    for (const QString& failure : {trayFailure, announcementFailure}) {
        if (!failure.isEmpty())
            failures << failure;
    }
    // One exception carries both texts, joined as "first; second", for the caller's single log
    // line.
    if (!failures.isEmpty())
        throw std::runtime_error(failures.join(QStringLiteral("; ")).toStdString());
}

QCoro::Task<> cleanUpWithinBound(AppExitServices services) {
    QString failure;
    try {
        QCoro::Task<> cleanup = removeTrayAndAnnounce(services);
        // False means the bound passed first. That becomes a log line like an exception does, so a
        // slow peer cannot hold up the exit.
        if (!co_await finishesWithin(services.clock, AppExit::cleanupBound, std::move(cleanup)))
            failure = QStringLiteral("not finished within %1 ms").arg(AppExit::cleanupBound.count());
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!failure.isEmpty())
        trayLogger().warning(QStringLiteral("Exit cleanup did not complete"), failure);
}

void destroyWindow() {
    AppWindow* window = PlatformServices::instance().appWindow();
    // Throwing sends run to its fallback, which ends the process directly.
    if (!window)
        throw std::runtime_error("the program has no window");
    // Lifted first, so that the close prevention does not stand in the way of the destruction.
    window->setPreventClose(false);
    window->destroyWindow();
}

} // namespace

AppExit::AppExit(AppExitServices services)
    : services_(std::move(services)) {}

// The shared pointer is handed into the coroutine's frame, which keeps this object alive until the
// exit finishes even if the caller lets go of it.
QCoro::Task<> AppExit::exitApp(bool windowAlreadyHidden) {
    return run(shared_from_this(), windowAlreadyHidden);
}

QCoro::Task<> AppExit::run(std::shared_ptr<AppExit> self, bool windowAlreadyHidden) {
    if (self->exiting_)
        co_return;
    // Set before the first wait, so that a second request arriving during it returns at once.
    self->exiting_ = true;
    const AppExitServices services = self->services_;

    // The one reason to give up: a show on a display that would keep running without its source.
    if (const auto outgoing = services.sessions->sessions().outgoingDisplayAlias) {
        // Waited for before anything is hidden or ended, so that giving up leaves the other
        // sessions untouched.
        if (!co_await outgoingSessionEnded(services)) {
            // Cleared before the window is given back, so that the user can ask to quit again.
            self->exiting_ = false;
            co_await giveBackWindow(services, *outgoing);
            co_return;
        }
    }

    if (!windowAlreadyHidden) {
        try {
            services.windowActions->hideAppWindow();
        } catch (...) {
            trayLogger().warning(QStringLiteral("Failed to hide window while exiting"),
                                 describeCurrentException());
        }
    }

    // Kept outside the try so that the failure can be logged after it; the exit continues either
    // way.
    QString sessionFailure;
    try {
        co_await endSessions(services.sessions);
    } catch (...) {
        sessionFailure = describeCurrentException();
    }
    if (!sessionFailure.isEmpty())
        trayLogger().warning(QStringLiteral("Failed to clean up gallery state while exiting"),
                             sessionFailure);

    co_await cleanUpWithinBound(services);

    try {
        // Destroying the window ends the event loop, and with it the process.
        destroyWindow();
        co_return;
    } catch (...) {
        trayLogger().warning(QStringLiteral("Failed to destroy window while exiting"),
                             describeCurrentException());
    }
    // Reached only when destroying the window threw, as the successful path has returned above.
    services.endProcess(0);
}

/*
 * Translates the desktop channel's text events into coroutines and answers the channel when each
 * reaction is done. The listener set by registerHandler passes every text to onDesktopSleepEvent,
 * which picks one of three reactions. Sleep and termination end with a call back to the channel,
 * while waking needs no answer. Each reaction works on its own copy of the dependencies, because
 * this object may be destroyed while a reaction is suspended.
 */
#include "app/DesktopSleepEvents.h"

#include "core/async/EventBoundary.h"
#include "core/async/FinishesWithin.h"
#include "core/logging/Logger.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/DesktopEventChannel.h"
#include "gallery/session/GallerySessionEnds.h"
#include "network/multicast/MulticastService.h"
#include "network/scan/NetworkServicesRestart.h"
#include "network/scan/ScanService.h"

namespace {

Logger eventLogger() {
    return Logger(QStringLiteral("TrayHelper"));
}

// One clean-up step of the quit: a failure is logged and the next step runs.
QCoro::Task<> runLogged(QCoro::Task<> step, QString failure) {
    try {
        // A failure inside the step comes out at this await, so it is caught here and does not
        // reach the caller's sequence.
        co_await std::move(step);
    } catch (...) {
        eventLogger().warning(failure, describeCurrentException());
    }
}

// Every step runs, whatever the one before it did.
QCoro::Task<> cleanUpBeforeTermination(std::shared_ptr<GallerySessionEnds> sessions,
                                       std::shared_ptr<MulticastService> multicast) {
    // A QCoro task starts running when it is created. Each step is therefore created only after
    // the previous one was awaited; creating all four first would let them run side by side.
    QCoro::Task<> outgoing =
        runLogged(sessions->endOutgoingSession(false),
                  QStringLiteral("Failed to end the outgoing session while terminating"));
    co_await std::move(outgoing);
    QCoro::Task<> incoming =
        runLogged(sessions->endIncomingSession(false),
                  QStringLiteral("Failed to end the incoming session while terminating"));
    co_await std::move(incoming);
    QCoro::Task<> local = runLogged(sessions->endLocalSession(SessionStopReason::Quit),
                                    QStringLiteral("Failed to end the local session while terminating"));
    co_await std::move(local);
    QCoro::Task<> announcement =
        runLogged(multicast->announceExit(), QStringLiteral("Failed to announce exit while terminating"));
    co_await std::move(announcement);
}

} // namespace

DesktopSleepEvents::DesktopSleepEvents(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

DesktopSleepEvents::~DesktopSleepEvents() {
    // An object that never registered must not clear a listener that someone else set.
    if (registered_)
        dependencies_.channel->setListener({});
}

void DesktopSleepEvents::registerHandler() {
    registered_ = true;
    // The listener holds a bare `this`, which is why the destructor has to take it off the
    // channel.
    dependencies_.channel->setListener([this](const QString& event) {
        runGuarded(onDesktopSleepEvent(event), eventLogger(),
                   QStringLiteral("Failed to handle the desktop event ") + event);
    });
}

// The text is taken by value, so it stays valid in the coroutine after the channel's reference has
// ended.
QCoro::Task<> DesktopSleepEvents::onDesktopSleepEvent(QString text) {
    if (text == QLatin1String("sleep"))
        co_await beforeSleep();
    else if (text == QLatin1String("woke_up"))
        co_await afterWake();
    else if (text == QLatin1String("terminate_app"))
        co_await terminate();
}

QCoro::Task<> DesktopSleepEvents::beforeSleep() {
    // The copy keeps the shared services alive across the await, and no member is touched
    // afterwards. The channel is a plain pointer, so the copy does not prolong its life.
    const Dependencies dependencies = dependencies_;
    QCoro::Task<> announcement = runLogged(dependencies.multicast->announceExit(),
                                           QStringLiteral("Failed to announce exit before sleep"));
    co_await std::move(announcement);
    // Whether or not the announcement went out, the suspend must not wait for it any longer.
    dependencies.channel->sleepHandled();
}

QCoro::Task<> DesktopSleepEvents::afterWake() {
    const Dependencies dependencies = dependencies_;
    // The order matters: the address refresh is dispatched first, and the scan starts only once
    // the restart has completed. If the restart fails, the scan is skipped and the failure goes to
    // the caller.
    dependencies.networkState->dispatch(RefreshNetworkStateAction{});
    co_await dependencies.networkServicesRestart->restartNetworkServices();
    co_await dependencies.scan->quickScan(true);
}

QCoro::Task<> DesktopSleepEvents::terminate() {
    // A quit already under way keeps its own bound.
    if (terminating_)
        co_return;
    // Set before the first await and never reset, so a second "terminate_app" that arrives during
    // the clean-up returns at once.
    terminating_ = true;
    const Lifetime::Guard alive = lifetime_.guard();
    const Dependencies dependencies = dependencies_;
    // All four steps share the one bound. If the outgoing session takes 1 s and the incoming one
    // hangs, the result is false at 3000 ms, the warning is logged and the termination still goes
    // ahead.
    QCoro::Task<bool> bounded =
        finishesWithin(dependencies.clock, terminateBound,
                       cleanUpBeforeTermination(dependencies.sessions, dependencies.multicast));
    if (!co_await std::move(bounded))
        eventLogger().warning(QStringLiteral("Termination cleanup did not complete"));
    // The guard was taken before the wait; if this object went away meanwhile, the channel is left
    // alone.
    if (alive.alive())
        dependencies.channel->terminateWindow();
}

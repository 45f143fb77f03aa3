/*
 * Receives desktop events as text and runs one coroutine for each text it knows, working through
 * the steps interface. registerHandler() hooks the object to the event channel and the destructor
 * unhooks it. The sleep and quit paths log a failed step and go on, while the wake path lets a
 * failure out to runGuarded(). The reactions copy the steps pointer before they first wait, so the
 * steps stay alive even if this object goes meanwhile.
 */
#include "ui/root/DesktopSleepEvents.h"

#include "core/async/EventBoundary.h"
#include "core/async/FinishesWithin.h"
#include "core/logging/Logger.h"
#include "core/platform/DesktopEventChannel.h"

namespace {

Logger eventLogger() {
    return Logger(QStringLiteral("TrayHelper"));
}

// One clean-up step of the quit: a failure is logged and the next step runs.
QCoro::Task<> runLogged(QCoro::Task<> step, QString failure) {
    // A task rethrows its coroutine's exception where it is awaited, so the wait has to sit inside
    // the try.
    try {
        co_await std::move(step);
    } catch (...) {
        eventLogger().warning(failure, describeCurrentException());
    }
}

// Every step runs, whatever the one before it did.
QCoro::Task<> cleanUpBeforeTermination(std::shared_ptr<DesktopSleepEventsSteps> steps) {
    // The steps run one at a time, the sessions before the announcement. One that hangs keeps the
    // later ones from starting, and terminate() bounds the wait for the whole.
    co_await runLogged(steps->endOutgoingSession(false),
                       QStringLiteral("Failed to end the outgoing session while terminating"));
    co_await runLogged(steps->endIncomingSession(false),
                       QStringLiteral("Failed to end the incoming session while terminating"));
    co_await runLogged(steps->endLocalSession(),
                       QStringLiteral("Failed to end the local session while terminating"));
    co_await runLogged(steps->announceExit(), QStringLiteral("Failed to announce exit while terminating"));
}

} // namespace

DesktopSleepEvents::DesktopSleepEvents(std::shared_ptr<DesktopSleepEventsSteps> steps,
                                       std::shared_ptr<Clock> clock)
    : steps_(std::move(steps))
    , clock_(std::move(clock)) {}

DesktopSleepEvents::~DesktopSleepEvents() {
    // An object that never registered must not clear a listener that another one may have set.
    if (registered_)
        DesktopEventChannel::instance().setListener({});
}

void DesktopSleepEvents::registerHandler() {
    registered_ = true;
    // The listener holds a bare this, which is why the destructor has to take it out of the
    // channel.
    DesktopEventChannel::instance().setListener([this](const QString& event) {
        runGuarded(onDesktopSleepEvent(event), eventLogger(),
                   QStringLiteral("Failed to handle the desktop event ") + event);
    });
}

QCoro::Task<> DesktopSleepEvents::onDesktopSleepEvent(QString text) {
    if (text == QLatin1String("sleep"))
        co_await beforeSleep();
    else if (text == QLatin1String("woke_up"))
        co_await afterWake();
    else if (text == QLatin1String("terminate_app"))
        co_await terminate();
}

QCoro::Task<> DesktopSleepEvents::beforeSleep() {
    const std::shared_ptr<DesktopSleepEventsSteps> steps = steps_;
    co_await runLogged(steps->announceExit(), QStringLiteral("Failed to announce exit before sleep"));
    // Whether or not the announcement went out, the suspend must not wait for it any longer.
    steps->sleepHandled();
}

QCoro::Task<> DesktopSleepEvents::afterWake() {
    const std::shared_ptr<DesktopSleepEventsSteps> steps = steps_;
    // The order matters: the refresh is requested before the restart, and the scan waits for the
    // restart to finish. If the restart throws, no scan follows.
    steps->refreshNetworkState();
    co_await steps->restartNetworkServices();
    co_await steps->quickScan(true);
}

QCoro::Task<> DesktopSleepEvents::terminate() {
    // A quit already under way keeps its own bound.
    if (terminating_)
        co_return;
    // Set before the first wait and not reset, so a second "terminate_app" during the clean-up
    // returns at once.
    terminating_ = true;
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<DesktopSleepEventsSteps> steps = steps_;
    // A clean-up done after 1 s goes on right then; one still running at 3 s leaves a warning.
    // Both reach terminateWindow(), provided this object still exists.
    if (!co_await finishesWithin(clock_, terminateBound, cleanUpBeforeTermination(steps)))
        eventLogger().warning(QStringLiteral("Termination cleanup did not complete"));
    if (alive.alive())
        steps->terminateWindow();
}

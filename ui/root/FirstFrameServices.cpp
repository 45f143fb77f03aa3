/*
 * Runs the start-up steps in sequence and ends by arming a timer for launch at login. Failures of
 * the brightness and server steps are caught and logged, whereas one of the smart scan leaves
 * runFirstFrameServices(). After each wait the lifetime guard is checked, and the run stops if the
 * object has gone. startFirstFrameServices() wraps that run and turns to the sleep handler and the
 * started flag only once it has completed.
 */
#include "ui/root/FirstFrameServices.h"

#include "core/async/EventBoundary.h"
#include "ui/root/DesktopSleepEvents.h"
#include "ui/root/HomeStartedNotifier.h"

FirstFrameServices::FirstFrameServices(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

FirstFrameServices::~FirstFrameServices() = default;

QCoro::Task<> FirstFrameServices::runFirstFrameServices() {
    const Lifetime::Guard alive = lifetime_.guard();
    // The local copy keeps the steps object alive while one of its coroutines is suspended, even
    // if this object is destroyed.
    const std::shared_ptr<FirstFrameServicesSteps> steps = dependencies_.steps;
    const std::shared_ptr<AppNavigator> navigator = dependencies_.navigator;

    // Guarded: a window that cannot change its look must not keep the server and discovery from starting.
    try {
        co_await steps->applySystemUiOverlay();
    } catch (...) {
        Logger(QStringLiteral("WindowWatcher"))
            .warning(QStringLiteral("Failed to update window brightness"), describeCurrentException());
    }
    if (!alive.alive())
        co_return;

    steps->refreshNetworkState();

    // Holds the error text so that the log and the snack bar come after the lifetime check,
    // outside the catch block.
    std::optional<QString> serverFailure;
    try {
        co_await steps->startServerFromSettings();
    } catch (...) {
        serverFailure = describeCurrentException();
    }
    if (!alive.alive())
        co_return;
    if (serverFailure) {
        Logger(QStringLiteral("Server"))
            .warning(QStringLiteral("Could not start the server"), *serverFailure);
        // Without a mounted navigator the failure shows in the log alone.
        if (navigator->isMounted())
            navigator->showErrorSnackBar(*serverFailure);
    }

    co_await steps->smartScan(true);
    if (!alive.alive())
        co_return;
    scheduleAutostart();
}

void FirstFrameServices::scheduleAutostart() {
    // This object owns the timer, which is also the connection's context, so the bare this in the
    // lambda cannot be used after the object is gone.
    autostartTimer_ = dependencies_.clock->createTimer();
    QObject::connect(autostartTimer_.get(), &ClockTimer::timeout, autostartTimer_.get(), [this] {
        // The setting as it stands when the delay is over.
        runGuarded(dependencies_.steps->applyAutostart(dependencies_.settings->state().autostart),
                   Logger(QStringLiteral("AutoStartHelper")), QStringLiteral("Could not init auto start"));
    });
    autostartTimer_->start(autostartDelay);
}

QCoro::Task<> startFirstFrameServices(ProviderContainer& container) {
    // This shared pointer keeps the services alive for the whole run below.
    const std::shared_ptr<FirstFrameServices> services = container.read(firstFrameServicesProvider);
    const std::shared_ptr<DesktopSleepEvents> sleepEvents = container.read(desktopSleepEventsProvider);
    const std::shared_ptr<HomeStartedNotifier> started = container.read(homeStartedProvider);
    co_await services->runFirstFrameServices();
    sleepEvents->registerHandler();
    started->markStarted();
}

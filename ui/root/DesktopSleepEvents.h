#pragma once

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/async/Lifetime.h"
#include "core/state/ProviderContainer.h"
#include "ui/root/DesktopSleepEventsContainerSteps.h"
#include "ui/root/DesktopSleepEventsSteps.h"

#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// The program's reactions to the operating system's events: before sleep it tells the peers that it
// leaves; after waking it reads its addresses again, restarts discovery and looks around; asked to quit,
// it ends the gallery sessions with their peers, announces its exit and lets the termination go ahead.
// The quit is always answered within 3 s, whatever fails or hangs on the way.
class DesktopSleepEvents {
public:
    static constexpr std::chrono::milliseconds terminateBound{3000};

    DesktopSleepEvents(std::shared_ptr<DesktopSleepEventsSteps> steps, std::shared_ptr<Clock> clock);
    ~DesktopSleepEvents();

    DesktopSleepEvents(const DesktopSleepEvents&) = delete;
    DesktopSleepEvents& operator=(const DesktopSleepEvents&) = delete;

    // Becomes the listener of the desktop event channel until it goes; each event's reaction runs on
    // its own.
    void registerHandler();

    // "sleep", "woke_up" or "terminate_app"; any other text is ignored.
    QCoro::Task<> onDesktopSleepEvent(QString text);

private:
    QCoro::Task<> beforeSleep();
    QCoro::Task<> afterWake();
    QCoro::Task<> terminate();

    std::shared_ptr<DesktopSleepEventsSteps> steps_;
    std::shared_ptr<Clock> clock_;
    bool terminating_ = false;
    bool registered_ = false;
    Lifetime lifetime_;
};

inline const Provider<DesktopSleepEventsSteps> desktopSleepEventsStepsProvider{
    "desktopSleepEventsStepsProvider",
    [](ProviderContainer& container) -> std::shared_ptr<DesktopSleepEventsSteps> {
        return std::make_shared<DesktopSleepEventsContainerSteps>(container);
    }};

inline const Provider<DesktopSleepEvents> desktopSleepEventsProvider{
    "desktopSleepEventsProvider", [](ProviderContainer& container) {
        return std::make_shared<DesktopSleepEvents>(container.read(desktopSleepEventsStepsProvider),
                                                    container.read(clockProvider));
    }};

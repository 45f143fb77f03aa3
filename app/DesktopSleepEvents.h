#pragma once

#include "core/async/Lifetime.h"

#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class Clock;
class DesktopEventChannel;
class GallerySessionEnds;
class MulticastService;
class NetworkServicesRestart;
class NetworkStateNotifier;
class ScanService;

// The program's reactions to the operating system's events: before sleep it tells the peers that it
// leaves; after waking it reads its addresses again, restarts discovery and looks around; asked to quit,
// it ends the gallery sessions with their peers, announces its exit and lets the termination go ahead.
// The quit is always answered within 3 s, whatever fails or hangs on the way.
class DesktopSleepEvents {
public:
    struct Dependencies {
        // Where the system's events arrive, and where the suspend and the termination are let go on.
        DesktopEventChannel* channel;
        // The exit announcement: peers that receive it remove this device.
        std::shared_ptr<MulticastService> multicast;
        // Read again after a wake: the addresses may have changed during the sleep.
        std::shared_ptr<NetworkStateNotifier> networkState;
        // Discovery follows the addresses read after a wake.
        std::shared_ptr<NetworkServicesRestart> networkServicesRestart;
        // The forced quick scan after a wake.
        std::shared_ptr<ScanService> scan;
        // The gallery's three roles, ended before the program quits.
        std::shared_ptr<GallerySessionEnds> sessions;
        // Bounds the clean-up before a quit.
        std::shared_ptr<Clock> clock;
    };

    static constexpr std::chrono::milliseconds terminateBound{3000};

    explicit DesktopSleepEvents(Dependencies dependencies);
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

    Dependencies dependencies_;
    bool terminating_ = false;
    bool registered_ = false;
    Lifetime lifetime_;
};

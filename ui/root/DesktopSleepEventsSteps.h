#pragma once

#include <qcoro/qcorotask.h>

// What the reactions to the system's sleep, wake and quit events do to the rest of the program.
class DesktopSleepEventsSteps {
public:
    virtual ~DesktopSleepEventsSteps() = default;

    // The multicast exit announcement: peers that receive it remove this device.
    virtual QCoro::Task<> announceExit() = 0;
    // Lets the host release what holds the suspend back.
    virtual void sleepHandled() = 0;

    virtual void refreshNetworkState() = 0;
    virtual QCoro::Task<> restartNetworkServices() = 0;
    virtual QCoro::Task<> quickScan(bool force) = 0;

    virtual QCoro::Task<> endOutgoingSession(bool rescan) = 0;
    virtual QCoro::Task<> endIncomingSession(bool rescan) = 0;
    virtual QCoro::Task<> endLocalSession() = 0;
    // Lets the pending termination of the program go ahead.
    virtual void terminateWindow() = 0;
};

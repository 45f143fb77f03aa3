#pragma once

#include "core/state/ProviderContainer.h"
#include "ui/root/DesktopSleepEventsSteps.h"

// The reactions' view of the running program: its services in the state container and the host's
// desktop event channel.
class DesktopSleepEventsContainerSteps : public DesktopSleepEventsSteps {
public:
    explicit DesktopSleepEventsContainerSteps(ProviderContainer& container)
        : container_(container) {}

    QCoro::Task<> announceExit() override;
    void sleepHandled() override;
    void refreshNetworkState() override;
    QCoro::Task<> restartNetworkServices() override;
    QCoro::Task<> quickScan(bool force) override;
    QCoro::Task<> endOutgoingSession(bool rescan) override;
    QCoro::Task<> endIncomingSession(bool rescan) override;
    QCoro::Task<> endLocalSession() override;
    void terminateWindow() override;

private:
    ProviderContainer& container_;
};

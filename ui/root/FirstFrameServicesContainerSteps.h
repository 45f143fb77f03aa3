#pragma once

#include "core/state/ProviderContainer.h"
#include "ui/root/FirstFrameServicesSteps.h"

// The first-frame services of the running program, reached through the state container.
class FirstFrameServicesContainerSteps : public FirstFrameServicesSteps {
public:
    explicit FirstFrameServicesContainerSteps(ProviderContainer& container)
        : container_(container) {}

    // Nothing to do on Linux: the window chrome follows the desktop theme by itself.
    QCoro::Task<> applySystemUiOverlay() override;
    void refreshNetworkState() override;
    QCoro::Task<> startServerFromSettings() override;
    QCoro::Task<> smartScan(bool light) override;
    QCoro::Task<> applyAutostart(bool enable) override;

private:
    ProviderContainer& container_;
};

#pragma once

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/ProviderContainer.h"
#include "ui/root/FirstFrameServicesContainerSteps.h"
#include "ui/root/FirstFrameServicesSteps.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// Starts the program's services once the home page has drawn its first frame, one after another: the
// window's brightness, the network state, the HTTPS server, the first light smart scan and, 2 s
// later, launch at login. A server that cannot start is shown as an error snack bar and the rest goes
// on; so does everything after a failed brightness step.
class FirstFrameServices {
public:
    static constexpr std::chrono::milliseconds autostartDelay{2000};

    struct Dependencies {
        std::shared_ptr<FirstFrameServicesSteps> steps;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<AppNavigator> navigator;
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit FirstFrameServices(Dependencies dependencies);
    ~FirstFrameServices();

    // Completes after the smart scan; launch at login follows by itself.
    QCoro::Task<> runFirstFrameServices();

private:
    void scheduleAutostart();

    Dependencies dependencies_;
    std::unique_ptr<ClockTimer> autostartTimer_;
    Lifetime lifetime_;
};

inline const Provider<FirstFrameServicesSteps> firstFrameServicesStepsProvider{
    "firstFrameServicesStepsProvider",
    [](ProviderContainer& container) -> std::shared_ptr<FirstFrameServicesSteps> {
        return std::make_shared<FirstFrameServicesContainerSteps>(container);
    }};

inline const Provider<FirstFrameServices> firstFrameServicesProvider{
    "firstFrameServicesProvider", [](ProviderContainer& container) {
        return std::make_shared<FirstFrameServices>(FirstFrameServices::Dependencies{
            container.read(firstFrameServicesStepsProvider), container.read(clockProvider),
            container.read(appNavigatorProvider), container.read(settingsProvider)});
    }};

// What the home page does after its first frame: the first-frame services, then the handler of the
// system's sleep, wake and quit events (so those wait for the first scan), then the started flag. The
// root view calls it once.
QCoro::Task<> startFirstFrameServices(ProviderContainer& container);

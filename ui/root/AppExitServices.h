#pragma once

#include "core/async/Clock.h"
#include "core/navigator/AppNavigator.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "gallery/session/GallerySessionEnds.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// What the program's exit works with beyond the window the host registered.
struct AppExitServices {
    std::shared_ptr<GallerySessionEnds> sessions;
    std::shared_ptr<AppWindowActions> windowActions;
    std::shared_ptr<AppNavigator> navigator;
    std::shared_ptr<Clock> clock;
    // Removes the notification-area icon.
    std::function<QCoro::Task<>()> destroyTray;
    // Tells the other devices that this one leaves the network.
    std::function<QCoro::Task<>()> announceExit;
    // Ends the process with the exit code, for when the window cannot end it.
    std::function<void(int code)> endProcess;
};

// The running program's services: the registered tray, the multicast exit announcement and the
// application's event loop.
AppExitServices appExitServices(ProviderContainer& container);

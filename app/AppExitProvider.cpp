/*
 * Builds the program's exit from the container: four services are read at once, while the
 * multicast service is handed over as a Lazy that AppExit resolves only when it announces the
 * exit.
 */
#include "app/AppExitProvider.h"

#include "app/AppExit.h"
#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowActionsProvider.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/multicast/MulticastProvider.h"

#include <QCoreApplication>

const Provider<AppExit> appExitProvider{
    "appExitProvider", [](ProviderContainer& container) {
        // QCoreApplication::exit makes the event loop return with the given code; AppExit calls it
        // with 0, after destroying the window has failed.
        return std::make_shared<AppExit>(AppExit::Dependencies{
            .sessions = container.read(gallerySessionProvider),
            .windowActions = container.read(appWindowActionsProvider),
            .navigator = container.read(appNavigatorProvider),
            .clock = container.read(clockProvider),
            .multicast = Lazy<MulticastService>::fromProvider(container, multicastProvider),
            .endEventLoop = [](int code) { QCoreApplication::exit(code); },
        });
    }};

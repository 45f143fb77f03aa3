#include "ui/root/AppExitServices.h"

#include "core/async/ClockProvider.h"
#include "core/platform/PlatformServices.h"
#include "core/tray/TrayIconHost.h"
#include "gallery/session/GallerySessionEndsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/multicast/MulticastService.h"

#include <QCoreApplication>

namespace {

QCoro::Task<> destroyRegisteredTray() {
    if (TrayIconHost* tray = PlatformServices::instance().trayIcon())
        tray->destroy();
    co_return;
}

QCoro::Task<> announceExitOf(std::shared_ptr<MulticastService> multicast) {
    co_await multicast->announceExit();
}

} // namespace

AppExitServices appExitServices(ProviderContainer& container) {
    // The container outlives the exit it provides, so reading from it later is safe; the multicast
    // service is reached only when the exit announces.
    return AppExitServices{
        .sessions = container.read(gallerySessionEndsProvider),
        .windowActions = container.read(appWindowActionsProvider),
        .navigator = container.read(appNavigatorProvider),
        .clock = container.read(clockProvider),
        .destroyTray = &destroyRegisteredTray,
        .announceExit = [&container] { return announceExitOf(container.read(multicastProvider)); },
        .endProcess = [](int code) { QCoreApplication::exit(code); },
    };
}

/*
 * Carries out the sleep, wake and quit steps by forwarding them: the network and session ones to
 * services found in the container, the two answers to the host to the desktop event channel.
 * Services are looked up when a step is called and not stored here, so the object holds just a
 * reference to the container, which has to outlive it. Failures are not caught here and reach
 * whoever awaits the step's task.
 */
#include "ui/root/DesktopSleepEventsContainerSteps.h"

#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/DesktopEventChannel.h"
#include "core/state/RunOnProvided.h"
#include "gallery/session/GallerySessionEndsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/multicast/MulticastService.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"
#include "network/scan/ScanService.h"

QCoro::Task<> DesktopSleepEventsContainerSteps::announceExit() {
    return runOnProvided(container_, multicastProvider, &MulticastService::announceExit);
}

void DesktopSleepEventsContainerSteps::sleepHandled() {
    DesktopEventChannel::instance().sleepHandled();
}

void DesktopSleepEventsContainerSteps::refreshNetworkState() {
    // Dispatches the action and gives the caller nothing to wait for, unlike the steps that return
    // a task.
    container_.get(networkStateProvider).dispatch(RefreshNetworkStateAction{});
}

QCoro::Task<> DesktopSleepEventsContainerSteps::restartNetworkServices() {
    QCoro::Task<> restart = runOnProvided(container_, networkServicesRestartProvider,
                                          &NetworkServicesRestart::restartNetworkServices);
    co_await std::move(restart);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::quickScan(bool force) {
    return runOnProvided(container_, scanServiceProvider, &ScanService::quickScan, force);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::endOutgoingSession(bool rescan) {
    // The flag goes through unchanged. The quit passes false for the outgoing and the incoming
    // session; endLocalSession() has no such flag.
    return runOnProvided(container_, gallerySessionEndsProvider, &GallerySessionEnds::endOutgoingSession,
                         rescan);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::endIncomingSession(bool rescan) {
    return runOnProvided(container_, gallerySessionEndsProvider, &GallerySessionEnds::endIncomingSession,
                         rescan);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::endLocalSession() {
    return runOnProvided(container_, gallerySessionEndsProvider, &GallerySessionEnds::endLocalSession);
}

void DesktopSleepEventsContainerSteps::terminateWindow() {
    DesktopEventChannel::instance().terminateWindow();
}

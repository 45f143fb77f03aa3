#include "ui/root/DesktopSleepEventsContainerSteps.h"

#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/DesktopEventChannel.h"
#include "gallery/session/GallerySessionEndsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"

// Each operation holds its service while it waits, so that the service outlives the wait.

QCoro::Task<> DesktopSleepEventsContainerSteps::announceExit() {
    const std::shared_ptr<MulticastService> multicast = container_.read(multicastProvider);
    QCoro::Task<> announcement = multicast->announceExit();
    co_await std::move(announcement);
}

void DesktopSleepEventsContainerSteps::sleepHandled() {
    DesktopEventChannel::instance().sleepHandled();
}

void DesktopSleepEventsContainerSteps::refreshNetworkState() {
    container_.get(networkStateProvider).dispatch(RefreshNetworkStateAction{});
}

QCoro::Task<> DesktopSleepEventsContainerSteps::restartNetworkServices() {
    QCoro::Task<> restart = ::restartNetworkServices(container_);
    co_await std::move(restart);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::quickScan(bool force) {
    const std::shared_ptr<ScanService> scans = container_.read(scanServiceProvider);
    QCoro::Task<> scan = scans->quickScan(force);
    co_await std::move(scan);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::endOutgoingSession(bool rescan) {
    const std::shared_ptr<GallerySessionEnds> sessions = container_.read(gallerySessionEndsProvider);
    QCoro::Task<> end = sessions->endOutgoingSession(rescan);
    co_await std::move(end);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::endIncomingSession(bool rescan) {
    const std::shared_ptr<GallerySessionEnds> sessions = container_.read(gallerySessionEndsProvider);
    QCoro::Task<> end = sessions->endIncomingSession(rescan);
    co_await std::move(end);
}

QCoro::Task<> DesktopSleepEventsContainerSteps::endLocalSession() {
    const std::shared_ptr<GallerySessionEnds> sessions = container_.read(gallerySessionEndsProvider);
    QCoro::Task<> end = sessions->endLocalSession();
    co_await std::move(end);
}

void DesktopSleepEventsContainerSteps::terminateWindow() {
    DesktopEventChannel::instance().terminateWindow();
}

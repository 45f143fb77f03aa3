/*
 * Answers what the scans ask of the rest of the program by looking up the matching provider in the
 * state container on each call. Nothing is cached here, so two calls around a wait may give
 * different answers.
 */
#include "network/scan/ContainerScanEnvironment.h"

#include "core/netlog/NetworkLogNotifier.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/RunOnProvided.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/server/ServerService.h"

ScanEnvironment::Settings ContainerScanEnvironment::settings() const {
    const SettingsState& settings = container_.get(settingsProvider).state();
    // The fields are filled by position. The first three are all bool, so a changed order would
    // still compile and swap the switches.
    return Settings{settings.mdnsScan, settings.multicastScan, settings.fullNetScan, settings.scanIpRange,
                    settings.port};
}

bool ContainerScanEnvironment::serverRunning() const {
    // The server state is an optional that holds a value while the server runs.
    return container_.get(serverProvider).state().has_value();
}

QStringList ContainerScanEnvironment::sweepAddresses() const {
    return container_.get(networkStateProvider).sweepAddresses();
}

FavoriteList ContainerScanEnvironment::favorites() const {
    return container_.get(favoritesProvider).state();
}

bool ContainerScanEnvironment::isDesktop() const {
    // The leading :: picks the free function; without it this method would call itself endlessly.
    return ::isDesktop();
}

void ContainerScanEnvironment::addLog(const QString& line) {
    container_.get(networkLogProvider).addLog(line);
}

QCoro::Task<> ContainerScanEnvironment::startBrowse() {
    return runOnProvided(container_, mdnsProvider, &MdnsService::startBrowse);
}

void ContainerScanEnvironment::announce(bool force, bool burst) {
    container_.get(multicastProvider).announceInBackground(force, burst);
}

/*
 * Forwards the calls of the mDNS code to providers of the state container. The provider is looked
 * up at each call and no result is kept, so a later call sees a device name or address list that
 * has changed in between.
 */
#include "network/mdns/ContainerMdnsEnvironment.h"

#include "core/identity/SecurityProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/RunOnProvided.h"
#include "network/registry/NearbyDevicesNotifier.h"

QString ContainerMdnsEnvironment::ownFingerprint() const {
    return container_.get(securityProvider).certificateHash;
}

QString ContainerMdnsEnvironment::deviceName() const {
    return container_.get(settingsProvider).state().deviceName;
}

QStringList ContainerMdnsEnvironment::localIps() const {
    return container_.get(networkStateProvider).state().localIps;
}

void ContainerMdnsEnvironment::addLog(const QString& line) {
    container_.get(networkLogProvider).addLog(line);
}

// This is not a coroutine itself: it hands the notifier's member function and the arguments to
// runOnProvided and returns the task it gets.
QCoro::Task<std::optional<Device>>
ContainerMdnsEnvironment::hello(QString ip, int port, std::optional<QString> expectedFingerprint) {
    return runOnProvided(container_, nearbyDevicesProvider, &NearbyDevicesNotifier::hello, ip, port,
                         expectedFingerprint);
}

std::optional<Device> ContainerMdnsEnvironment::findByFingerprint(const QString& fingerprint) const {
    return container_.get(nearbyDevicesProvider).findByFingerprint(fingerprint);
}

// Presence goes to the same notifier that hello() and findByFingerprint() use, so they work on one
// device registry.
void ContainerMdnsEnvironment::markMdnsPresence(const QString& fingerprint) {
    container_.get(nearbyDevicesProvider).markMdnsPresence(fingerprint);
}

void ContainerMdnsEnvironment::onMdnsLost(const QString& fingerprint, const QString& ip, int port) {
    container_.get(nearbyDevicesProvider).onMdnsLost(fingerprint, ip, port);
}

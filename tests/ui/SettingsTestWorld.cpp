/*
 * Builds and takes down the world in which the settings tests run. The constructor first seeds the
 * store and then creates the container, whose overrides put the fakes in place of clock, sockets
 * and platform information; a provider read later therefore finds them already there. The test
 * keeps its own hold on the same fakes and can steer or inspect them while the program's code uses
 * them. The destructor works in the other direction: it detaches the view, lets sleeping
 * coroutines run out and stops the server while the container still exists.
 */
#include "ui/SettingsTestWorld.h"

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/async/Completion.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/startup/StartupProviders.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/RecentAlbumsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ReadinessProbe.h"
#include "network/server/ServerOptions.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/FakeUiLanguage.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"

#include <QCoreApplication>

namespace settings_test {

namespace {

// The readiness step of a starting server. The parameters are taken by value because a coroutine
// may outlive its caller's arguments while it is suspended.
QCoro::Task<> probeAfterGate(std::shared_ptr<ServerStartGate> startGate, std::shared_ptr<Clock> clock,
                             QString fingerprint, quint16 port) {
    // Looks at the gate when the probe begins, so a gate set after the world was built still
    // counts. The local copy keeps the Completion alive during the wait, even if the gate is
    // replaced meanwhile.
    if (const std::shared_ptr<Completion> gate = startGate->gate)
        co_await gate->wait();
    co_await ReadinessProbe(clock).waitUntilReady(fingerprint, port);
}

} // namespace

SettingsTestWorld::SettingsTestWorld(std::optional<SystemColors> systemColors) {
    // Key, certificate and hash come from one generated identity, so they match each other.
    const StoredSecurityContext own = TestIdentity::named(QStringLiteral("Vistrela")).stored();
    store->seed(PreferenceKey::privateKey, own.privateKey);
    store->seed(PreferenceKey::certificate, own.certificate);
    store->seed(PreferenceKey::fingerprint, own.certificateHash);
    store->seed(PreferenceKey::alias, QStringLiteral("Test Desk"));
    store->seed(PreferenceKey::mdnsScan, false);
    store->seed(PreferenceKey::multicastScan, false);
    store->seed(PreferenceKey::fullNetScan, false);

    ServerOptions server;
    // Shares the gate holder and the clock instead of capturing the world, so the function stays
    // valid however long the server options are kept.
    server.readiness = [startGate = startGate_,
                        clock = std::static_pointer_cast<Clock>(clock)](QString fingerprint, quint16 port) {
        return probeAfterGate(startGate, clock, std::move(fingerprint), port);
    };
    server.bindAddress = QHostAddress::LocalHost;

    // Multicast takes its time from the same fake clock, so advancing that clock moves both
    // together.
    multicastNetwork->now = [clock = clock] { return clock->monotonicNow(); };

    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        overrideProvider(persistenceProvider,
                         std::make_shared<PersistenceService>(store, std::make_shared<FakeUiLanguage>())),
        overrideProvider(deviceRawInfoProvider, std::make_shared<DeviceInfo>(DeviceInfo{
                                                    DeviceType::Linux, QStringLiteral("Test OS 1")})),
        overrideProvider(clockProvider, std::static_pointer_cast<Clock>(clock)),
        overrideProvider(dynamicColorProvider, std::make_shared<std::optional<SystemColors>>(systemColors)),
        overrideProvider(serverOptionsProvider, std::make_shared<ServerOptions>(std::move(server))),
        overrideProvider<NetworkInterfaceSource>(networkInterfaceSourceProvider,
                                                 std::make_shared<FakeInterfaceSource>()),
        overrideProvider<MulticastSocketFactory>(multicastSocketFactoryProvider,
                                                 std::make_shared<FakeSocketFactory>(multicastNetwork)),
        overrideProvider(recentAlbumsProvider, std::static_pointer_cast<RecentAlbums>(recents))});
    container->get(appNavigatorProvider).attach(&navigator);
}

// Runs before the members are destroyed, so the container, the clock and the fakes can still be
// used here.
SettingsTestWorld::~SettingsTestWorld() {
    // Comes first, so that nothing set off by the shutdown below reaches the recording view.
    container->get(appNavigatorProvider).attach(nullptr);
    // The scans and announcements that a restart set off sleep on the test clock: running it on until no
    // timer is due lets them end, instead of leaving them suspended when the world goes.
    for (int second = 0; second < 60 && clock->activeTimerCount() > 0; ++second) {
        // Advances by single seconds with the events run in between, so that a coroutine woken by
        // one timer can set its next one and have that run out as well. The bound of 60 steps ends
        // the loop even if timers keep being renewed.
        clock->advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
    }
    // Asking has() first avoids creating a server merely to stop it in tests that never used one.
    if (container->has(serverProvider))
        test::waitFor(container->get(serverProvider).stop());
}

SettingsPageController::Dependencies SettingsTestWorld::settingsPage() {
    return {container->read(settingsProvider),      container->read(serverProvider),
            container->read(nearbyDevicesProvider), container->read(multicastProvider),
            container->read(scanServiceProvider),   container->read(appNavigatorProvider),
            container->read(recentAlbumsProvider)};
}

NetworkSettingsDialogController::Dependencies SettingsTestWorld::networkDialog() {
    return {container->read(settingsProvider), container->read(appNavigatorProvider), nullptr};
}

AccentColorPageController::Dependencies SettingsTestWorld::accentColorPage() {
    return {container->read(settingsProvider), container->get(dynamicColorProvider), nullptr, nullptr,
            nullptr};
}

// Pages are taken from the world's own temporary folder, and opened files go to the recorder
// instead of a real desktop.
SettingsScreens::Dependencies SettingsTestWorld::screens(SaveFilePanel* savePanel) {
    return settingsScreensOf(*container, desktop, pagesFolder.path(), savePanel);
}

// Affects servers that reach their probe after this call. A null gate lets them go on at once; one
// that has already begun waiting keeps its old gate.
void SettingsTestWorld::holdServerStarts(std::shared_ptr<Completion> gate) {
    startGate_->gate = std::move(gate);
}

} // namespace settings_test

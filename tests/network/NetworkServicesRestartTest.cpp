/*
 * Checks the restart of the discovery services without a real daemon or network. A pass stops
 * DNS-SD, applies the multicast setting, then advertises and browses again if the server, the
 * visibility and the setting allow it. Requests made during a pass share one further pass, and a
 * failure reaches a caller only when no later pass serves it. The first tests hold a pass open
 * with an unfinished DNS-SD start, the parameterised ones run single passes over combinations of
 * settings, and the last ones take the restart from the program's provider.
 */
#include "network/scan/NetworkServicesRestart.h"
#include "core/async/Completion.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/ProviderContainer.h"
#include "fakes/FakeDnsSd.h"
#include "fakes/FakeMulticast.h"
#include "fakes/QtPrinters.h"
#include "network/fixtures/DiscoveryWorld.h"
#include "network/mdns/MdnsProvider.h"
#include "network/mdns/MdnsService.h"
#include "network/multicast/MulticastProvider.h"
#include "network/multicast/MulticastService.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/EndpointRefresh.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/WaitFor.h"

#include <QSet>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Whether a task failed, and with which text.
QString outcomeOf(QCoro::Task<> task) {
    // Waiting rethrows the task's exception here, so success and error text can be compared in one
    // expectation.
    try {
        test::waitFor(std::move(task));
        return QStringLiteral("ok");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

Device knownPeer() {
    Device device;
    device.ip = QStringLiteral("10.0.0.9");
    device.port = 41287;
    device.fingerprint = QString(40, QLatin1Char('e'));
    device.alias = QStringLiteral("Known");
    return device;
}

// The restart of the program's discovery services, over a DNS-SD daemon, interfaces and sockets in
// memory. DNS-SD is reached through a counter, so that chosen reaches fail as a daemon connection
// that cannot be made would.
class NetworkServicesRestarts : public ::testing::Test {
protected:
    NetworkServicesRestarts() {
        world.interfaces->list->append(
            fakeInterface(QStringLiteral("eth0"), {QHostAddress(QStringLiteral("10.0.0.2"))}));
        ProviderContainer& container = world.container();
        restart = std::make_unique<NetworkServicesRestart>(NetworkServicesRestart::Dependencies{
            Lazy<MdnsService>([this] { return reachMdns(); }),
            Lazy<MulticastService>::fromProvider(container, multicastProvider),
            Lazy<EndpointRefresh>::fromProvider(container, endpointRefreshProvider),
            Lazy<ServerService>::fromProvider(container, serverProvider),
            Lazy<NearbyDevicesNotifier>::fromProvider(container, nearbyDevicesProvider), world.settings()});
    }

    std::shared_ptr<MdnsService> reachMdns() {
        // Reaches are numbered from 1. A pass that advertises takes two, one to stop DNS-SD and
        // one to start it again, so 2 is the return of the first pass and 3 the start of the
        // second.
        if (failingReaches.contains(++mdnsReaches))
            throw std::runtime_error("DNS-SD daemon went away");
        return mdns();
    }
    // Bypasses the counter, so looking at the service in an expectation does not shift the reach
    // numbers.
    std::shared_ptr<MdnsService> mdns() { return world.container().read(mdnsProvider); }
    std::shared_ptr<MulticastService> multicast() { return world.container().read(multicastProvider); }
    // Whether a registration of this device stands on the daemon.
    bool advertising() const {
        FakeDnsSdRegistration* registration = world.dnsSd->lastRegistration();
        return registration && !registration->stopped;
    }

    DiscoveryWorld world;
    int mdnsReaches = 0;
    QSet<int> failingReaches;
    // Holds a callback into this fixture and accessors into its container, so it is declared last
    // and destroyed first.
    std::unique_ptr<NetworkServicesRestart> restart;
};

// A start of DNS-SD that the daemon has not finished holds the pass that stops DNS-SD until it ends.
TEST_F(NetworkServicesRestarts, threeRequestsDuringOnePassGiveExactlyOneMorePass) {
    // Has to be off before the server starts, because that start registers with DNS-SD and its
    // registration is the one left hanging.
    world.dnsSd->autoCompleteStarts = false;
    world.startServer();
    FakeDnsSdRegistration* starting = world.dnsSd->lastRegistration();
    ASSERT_TRUE(starting);

    QCoro::Task<> first = restart->restartNetworkServices();
    ASSERT_TRUE(restart->isRunning());
    // The first pass is already under way, so these three cannot join it. They share the second
    // one, which gives 2 passes for 4 requests.
    QCoro::Task<> second = restart->restartNetworkServices();
    QCoro::Task<> third = restart->restartNetworkServices();
    QCoro::Task<> fourth = restart->restartNetworkServices();
    EXPECT_EQ(restart->passesStarted(), 1u);

    // Back on before the pending start ends, or the registrations made by the passes that then go
    // on would hang as well.
    world.dnsSd->autoCompleteStarts = true;
    starting->completeStart();
    for (QCoro::Task<>* task : {&first, &second, &third, &fourth})
        EXPECT_EQ(outcomeOf(std::move(*task)), QStringLiteral("ok"));
    EXPECT_EQ(restart->passesStarted(), 2u);
    EXPECT_FALSE(restart->isRunning());
    EXPECT_TRUE(advertising());

    // Once idle, a request starts a pass of its own again.
    EXPECT_EQ(outcomeOf(restart->restartNetworkServices()), QStringLiteral("ok"));
    EXPECT_EQ(restart->passesStarted(), 3u);
}

TEST_F(NetworkServicesRestarts, aFailedPassWithANewerRequestIsRetriedWithoutSurfacingTheError) {
    world.dnsSd->autoCompleteStarts = false;
    world.startServer();
    FakeDnsSdRegistration* starting = world.dnsSd->lastRegistration();
    QCoro::Task<> first = restart->restartNetworkServices();
    // This newer request is what turns the failure of the first pass into a retry.
    QCoro::Task<> second = restart->restartNetworkServices();
    // The first pass fails where it comes back to DNS-SD to advertise again.
    failingReaches = {2};
    world.dnsSd->autoCompleteStarts = true;
    starting->completeStart();
    // The first caller gets ok although its own pass threw: the second pass began after its
    // request and so serves it too.
    EXPECT_EQ(outcomeOf(std::move(first)), QStringLiteral("ok"));
    EXPECT_EQ(outcomeOf(std::move(second)), QStringLiteral("ok"));
    EXPECT_EQ(restart->passesStarted(), 2u);
    // The retry is a whole pass.
    EXPECT_TRUE(advertising());
    EXPECT_TRUE(mdns()->browsing().isBrowsing());
}

TEST_F(NetworkServicesRestarts, aFailedPassWithoutANewerRequestFailsEveryCallerItServed) {
    world.dnsSd->autoCompleteStarts = false;
    world.startServer();
    FakeDnsSdRegistration* starting = world.dnsSd->lastRegistration();
    QCoro::Task<> first = restart->restartNetworkServices();
    // Both wait for the second pass, which fails at its start with nobody asking for another.
    QCoro::Task<> second = restart->restartNetworkServices();
    QCoro::Task<> third = restart->restartNetworkServices();
    failingReaches = {3};
    world.dnsSd->autoCompleteStarts = true;
    starting->completeStart();
    // Its pass used reaches 1 and 2 and succeeded, so the later failure is not reported to it.
    EXPECT_EQ(outcomeOf(std::move(first)), QStringLiteral("ok"));
    EXPECT_EQ(outcomeOf(std::move(second)), QStringLiteral("DNS-SD daemon went away"));
    EXPECT_EQ(outcomeOf(std::move(third)), QStringLiteral("DNS-SD daemon went away"));
    EXPECT_EQ(restart->passesStarted(), 2u);
    // A failed pass has to clear the running state too, or a later request would be taken for one
    // made during a pass.
    EXPECT_FALSE(restart->isRunning());
}

// Four inputs, then the expected result. The cases fill the fields by position with plain bools,
// so reordering them changes the cases without a compile error.
struct PassCase {
    const char* name;
    bool serverRuns;
    bool discoverable;
    bool mdnsScan;
    bool multicastScan;
    // What the pass leaves behind.
    bool advertising;
    bool listening;
    bool endpointsAsked;
};

class RestartPass : public NetworkServicesRestarts, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RestartPass, stopsDnsSdAppliesMulticastAndRestartsDnsSdOnlyWhenAllowed) {
    const PassCase& c = GetParam();
    test::waitFor(world.settings()->setMdnsScan(c.mdnsScan));
    test::waitFor(world.settings()->setMulticastScan(c.multicastScan));
    // The port is compared just where advertising is expected, which needs a running server, so
    // the 0 is not looked at.
    const int port = c.serverRuns ? world.startServer() : 0;
    // Gives the restart an endpoint to ask; with an empty list, asking and skipping would look the
    // same.
    world.registry()->upsertDevice(knownPeer());
    world.registry()->setDiscoverable(c.discoverable);

    test::waitFor(restart->restartNetworkServicesOnce());

    EXPECT_EQ(advertising(), c.advertising);
    if (c.advertising) {
        EXPECT_EQ(world.dnsSd->lastRegistration()->port, port);
    }
    EXPECT_EQ(mdns()->browsing().isBrowsing(), c.advertising) << "browsing comes back with advertising";
    EXPECT_EQ(multicast()->isListening(), c.listening);
    // Without the listener the restart asks the known devices; with it, the listener's start does.
    EXPECT_EQ(!world.probes->infoCalls.isEmpty(), c.endpointsAsked);
}

// The table follows three rules. Advertising needs the server, visibility and mdnsScan; listening
// needs visibility and multicastScan but no server; endpoints are asked when the server runs and
// the device is visible. So serverStopped listens but neither advertises nor asks. The case names
// become part of the test names and have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestartPass,
    ::testing::Values(PassCase{"everythingOn", true, true, true, true, true, true, true},
                      PassCase{"mdnsScanOff", true, true, false, true, false, true, true},
                      PassCase{"serverStopped", false, true, true, true, false, true, false},
                      PassCase{"notDiscoverable", true, false, true, true, false, false, false},
                      PassCase{"multicastOffStillAdvertises", true, true, true, false, true, false, true}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// The restart as the program provides it.
class RestartThroughTheProgram : public ::testing::Test {
protected:
    RestartThroughTheProgram() {
        world.interfaces->list->append(
            fakeInterface(QStringLiteral("eth0"), {QHostAddress(QStringLiteral("10.0.0.2"))}));
    }

    void restartOnce() {
        test::waitFor(world.container().get(networkServicesRestartProvider).restartNetworkServices());
    }

    DiscoveryWorld world;
    // Bound from world, so it has to be declared after it.
    FakeDnsSdBackend& backend = *world.dnsSd;
};

TEST_F(RestartThroughTheProgram, advertisesTheRunningServerAndStopsDnsSdWhenItsScanIsTurnedOff) {
    // The server starts with the scan off so that its start registers nothing; the single
    // registration counted below is then the work of the restart.
    test::waitFor(world.settings()->setMdnsScan(false));
    const int port = world.startServer();
    test::waitFor(world.settings()->setMdnsScan(true));

    restartOnce();
    ASSERT_EQ(backend.registrations.size(), 1u);
    EXPECT_EQ(backend.lastRegistration()->port, port);
    ASSERT_EQ(backend.browsers.size(), 1u);
    EXPECT_FALSE(world.network->listenerPorts.empty());

    test::waitFor(world.settings()->setMdnsScan(false));
    restartOnce();
    // The old entry may be destroyed or just stopped, and the unchanged counts below show that the
    // restart added no new one.
    EXPECT_TRUE(backend.registrations.front().isNull() || backend.registrations.front()->stopped);
    EXPECT_TRUE(backend.browsers.front().isNull() || backend.browsers.front()->stopped);
    EXPECT_EQ(backend.registrations.size(), 1u);
    EXPECT_EQ(backend.browsers.size(), 1u);
}

TEST_F(RestartThroughTheProgram, aHiddenDeviceKeepsDnsSdAndTheListenerOff) {
    test::waitFor(world.settings()->setMdnsScan(false));
    world.startServer();
    test::waitFor(world.settings()->setMdnsScan(true));
    // The server runs and the DNS-SD scan is on, so it is the visibility that keeps DNS-SD off.
    world.registry()->setDiscoverable(false);

    restartOnce();
    EXPECT_TRUE(backend.registrations.empty());
    EXPECT_TRUE(backend.browsers.empty());
    EXPECT_TRUE(world.network->listenerPorts.empty());
    EXPECT_TRUE(world.network->sent.empty());
}

} // namespace

#include "network/scan/NetworkServicesRestart.h"
#include "core/async/Completion.h"
#include "core/settings/SettingsNotifier.h"
#include "fakes/FakeDnsSd.h"
#include "fakes/FakeMdnsEnvironment.h"
#include "fakes/FakeMulticast.h"
#include "fakes/QtPrinters.h"
#include "network/fixtures/TestInstallation.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/server/ServerService.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Records each operation of a pass; the next pass can be held at its start until the test releases it,
// and chosen passes (counted from 1) fail.
class FakeNetworkServicesEnvironment : public NetworkServicesEnvironment {
public:
    QCoro::Task<> stopAdvertising() override {
        steps.append(QStringLiteral("stopAdvertising"));
        const int pass = ++passes;
        if (holdNextPass) {
            holdNextPass = false;
            std::shared_ptr<Completion> gate = passGate;
            co_await gate->wait();
        }
        if (failingPasses.contains(pass))
            throw std::runtime_error("DNS-SD daemon went away");
    }
    QCoro::Task<> stopBrowse() override {
        steps.append(QStringLiteral("stopBrowse"));
        co_return;
    }
    QCoro::Task<bool> applyMulticastSettings() override {
        steps.append(QStringLiteral("applyMulticastSettings"));
        co_return listening;
    }
    QCoro::Task<> refreshKnownEndpoints() override {
        steps.append(QStringLiteral("refreshKnownEndpoints"));
        co_return;
    }
    QCoro::Task<> advertise(int port) override {
        steps.append(QStringLiteral("advertise ") + QString::number(port));
        co_return;
    }
    QCoro::Task<> startBrowse() override {
        steps.append(QStringLiteral("startBrowse"));
        co_return;
    }
    std::optional<int> serverPort() const override { return server; }
    bool discoverable() const override { return visible; }
    bool mdnsScan() const override { return mdns; }

    void releasePass() { passGate->complete(); }

    QStringList steps;
    bool holdNextPass = false;
    std::shared_ptr<Completion> passGate = std::make_shared<Completion>();
    int passes = 0;
    QSet<int> failingPasses;
    bool listening = true;
    std::optional<int> server = 41287;
    bool visible = true;
    bool mdns = true;
};

// Whether a task failed, and with which text.
QString outcomeOf(QCoro::Task<> task) {
    try {
        test::waitFor(std::move(task));
        return QStringLiteral("ok");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

class NetworkServicesRestarts : public ::testing::Test {
protected:
    NetworkServicesRestarts() {
        auto owned = std::make_unique<FakeNetworkServicesEnvironment>();
        environment = owned.get();
        restart = std::make_unique<NetworkServicesRestart>(std::move(owned));
    }

    qsizetype passesRun() const { return environment->steps.count(QStringLiteral("stopAdvertising")); }

    FakeNetworkServicesEnvironment* environment = nullptr;
    std::unique_ptr<NetworkServicesRestart> restart;
};

TEST_F(NetworkServicesRestarts, threeRequestsDuringOnePassGiveExactlyOneMorePass) {
    environment->holdNextPass = true;
    QCoro::Task<> first = restart->restartNetworkServices();
    ASSERT_TRUE(restart->isRunning());
    QCoro::Task<> second = restart->restartNetworkServices();
    QCoro::Task<> third = restart->restartNetworkServices();
    QCoro::Task<> fourth = restart->restartNetworkServices();
    EXPECT_EQ(passesRun(), 1);

    environment->releasePass();
    for (QCoro::Task<>* task : {&first, &second, &third, &fourth})
        EXPECT_EQ(outcomeOf(std::move(*task)), QStringLiteral("ok"));
    EXPECT_EQ(passesRun(), 2);
    EXPECT_EQ(restart->passesStarted(), 2u);
    EXPECT_FALSE(restart->isRunning());

    // Once idle, a request starts a pass of its own again.
    EXPECT_EQ(outcomeOf(restart->restartNetworkServices()), QStringLiteral("ok"));
    EXPECT_EQ(passesRun(), 3);
}

TEST_F(NetworkServicesRestarts, aFailedPassWithANewerRequestIsRetriedWithoutSurfacingTheError) {
    environment->holdNextPass = true;
    environment->failingPasses = {1};
    QCoro::Task<> first = restart->restartNetworkServices();
    QCoro::Task<> second = restart->restartNetworkServices();
    environment->releasePass();
    EXPECT_EQ(outcomeOf(std::move(first)), QStringLiteral("ok"));
    EXPECT_EQ(outcomeOf(std::move(second)), QStringLiteral("ok"));
    EXPECT_EQ(passesRun(), 2);
    // The retry is a whole pass.
    EXPECT_EQ(environment->steps.count(QStringLiteral("startBrowse")), 1);
}

TEST_F(NetworkServicesRestarts, aFailedPassWithoutANewerRequestFailsEveryCallerItServed) {
    environment->holdNextPass = true;
    QCoro::Task<> first = restart->restartNetworkServices();
    // Both wait for the second pass, which fails with nobody asking for another.
    QCoro::Task<> second = restart->restartNetworkServices();
    QCoro::Task<> third = restart->restartNetworkServices();
    environment->failingPasses = {2};
    environment->releasePass();
    EXPECT_EQ(outcomeOf(std::move(first)), QStringLiteral("ok"));
    EXPECT_EQ(outcomeOf(std::move(second)), QStringLiteral("DNS-SD daemon went away"));
    EXPECT_EQ(outcomeOf(std::move(third)), QStringLiteral("DNS-SD daemon went away"));
    EXPECT_EQ(passesRun(), 2);
    EXPECT_FALSE(restart->isRunning());
}

struct PassCase {
    const char* name;
    std::optional<int> server;
    bool discoverable;
    bool mdnsScan;
    bool listening;
    QStringList steps;
};

class RestartPass : public NetworkServicesRestarts, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RestartPass, stopsDnsSdAppliesMulticastAndRestartsDnsSdOnlyWhenAllowed) {
    const PassCase& c = GetParam();
    environment->server = c.server;
    environment->visible = c.discoverable;
    environment->mdns = c.mdnsScan;
    environment->listening = c.listening;
    test::waitFor(restart->restartNetworkServicesOnce());
    EXPECT_EQ(environment->steps, c.steps);
}

const QStringList stopAndApply{QStringLiteral("stopAdvertising"), QStringLiteral("stopBrowse"),
                               QStringLiteral("applyMulticastSettings")};

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartPass,
    ::testing::Values(PassCase{"everythingOn", 41287, true, true, true,
                               stopAndApply + QStringList{QStringLiteral("advertise 41287"),
                                                          QStringLiteral("startBrowse")}},
                      PassCase{"mdnsScanOff", 41287, true, false, true, stopAndApply},
                      PassCase{"serverStopped", std::nullopt, true, true, true, stopAndApply},
                      PassCase{"notDiscoverable", 41287, false, true, false,
                               stopAndApply + QStringList{QStringLiteral("refreshKnownEndpoints")}},
                      PassCase{"multicastOffStillAdvertises", 5000, true, true, false,
                               stopAndApply + QStringList{QStringLiteral("refreshKnownEndpoints"),
                                                          QStringLiteral("advertise 5000"),
                                                          QStringLiteral("startBrowse")}}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// The restart through the program's own services: the server on a loopback port, the settings, the
// registry, and the DNS-SD and multicast services over an in-memory daemon and sockets.
class RestartThroughTheProgram : public ::testing::Test {
protected:
    RestartThroughTheProgram() {
        auto backendOwned = std::make_unique<FakeDnsSdBackend>();
        backend = backendOwned.get();
        auto mdns = std::make_shared<MdnsService>(std::move(backendOwned),
                                                  std::make_unique<FakeMdnsEnvironment>(), clock);
        auto multicastEnvironmentOwned = std::make_unique<FakeMulticastEnvironment>();
        multicastEnvironment = multicastEnvironmentOwned.get();
        auto interfaces = std::make_unique<FakeInterfaceSource>();
        interfaces->list->append(
            fakeInterface(QStringLiteral("eth0"), {QHostAddress(QStringLiteral("10.0.0.2"))}));
        auto multicast =
            std::make_shared<MulticastService>(std::move(multicastEnvironmentOwned), std::move(interfaces),
                                               std::make_unique<FakeSocketFactory>(network), clock);
        installation = std::make_unique<TestInstallation>(TestInstallation::Options{
            QStringLiteral("Alpha"),
            {},
            {},
            {overrideProvider(mdnsProvider, mdns), overrideProvider(multicastProvider, multicast)}});
        network->now = [this] { return clock->monotonicNow(); };
    }

    ~RestartThroughTheProgram() override {
        installation->stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void restartOnce() { test::waitFor(restartNetworkServices(installation->container())); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    FakeDnsSdBackend* backend = nullptr;
    FakeMulticastEnvironment* multicastEnvironment = nullptr;
    std::unique_ptr<TestInstallation> installation;
};

TEST_F(RestartThroughTheProgram, advertisesTheRunningServerAndStopsDnsSdWhenItsScanIsTurnedOff) {
    installation->start();
    test::waitFor(installation->settings().setMdnsScan(true));

    restartOnce();
    ASSERT_EQ(backend->registrations.size(), 1u);
    EXPECT_EQ(backend->lastRegistration()->port, installation->port());
    ASSERT_EQ(backend->browsers.size(), 1u);
    EXPECT_FALSE(network->listenerPorts.empty());

    test::waitFor(installation->settings().setMdnsScan(false));
    restartOnce();
    EXPECT_TRUE(backend->registrations.front().isNull() || backend->registrations.front()->stopped);
    EXPECT_TRUE(backend->browsers.front().isNull() || backend->browsers.front()->stopped);
    EXPECT_EQ(backend->registrations.size(), 1u);
    EXPECT_EQ(backend->browsers.size(), 1u);
}

TEST_F(RestartThroughTheProgram, aHiddenDeviceKeepsDnsSdAndTheListenerOff) {
    installation->start();
    installation->registry().setDiscoverable(false);
    multicastEnvironment->visible = false;

    restartOnce();
    EXPECT_TRUE(backend->registrations.empty());
    EXPECT_TRUE(backend->browsers.empty());
    EXPECT_TRUE(network->listenerPorts.empty());
    EXPECT_TRUE(network->sent.empty());
}

} // namespace

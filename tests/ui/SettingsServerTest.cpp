/*
 * Applies server settings through the settings page with a real server on the loopback address and
 * checks the running server, the stored alias and port, and whether discovery began again. A fresh
 * start of discovery shows as an emptied device registry, a new multicast listener and a scan. Two
 * tests hold the server's start behind a gate to destroy the page halfway. The tests share the
 * fixture's set-up, whose registry begins with one device so that emptying it can be seen.
 */
#include "core/async/Completion.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/settings/SettingsPageController.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using settings_test::SettingsTestWorld;

// Port 0 lets the system pick a free one. The probe closes when it goes out of scope, so the
// server under test can bind the number returned.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Applying server settings with the real server on the loopback address; the fake multicast sockets and
// the registry show whether discovery was started afresh.
class SettingsServerTest : public ::testing::Test {
protected:
    SettingsServerTest() {
        // Multicast scanning on, so that the fake sockets show the listener's fresh start.
        world.store->seed(PreferenceKey::multicastScan, true);
        registry().upsertDevice(Device{QStringLiteral("127.0.0.9"), 41287, QStringLiteral("aa11"),
                                       QStringLiteral("Peer"), std::nullopt, DeviceType::Linux});
        // The scan may be over by the time a test looks, so scanningNow going up once is
        // remembered in scanStarted.
        QObject::connect(&registry(), &NearbyDevicesNotifier::changed, &registry(), [this] {
            if (registry().state().scanningNow)
                scanStarted = true;
        });
    }

    NearbyDevicesNotifier& registry() { return world.container->get(nearbyDevicesProvider); }
    ServerService& server() { return world.container->get(serverProvider); }
    SettingsNotifier& settings() { return world.container->get(settingsProvider); }
    // The constructor starts no listener, so a recorded port means that one was started by the
    // test's own action.
    bool discoveryRestarted() const { return !world.multicastNetwork->listenerPorts.empty(); }

    SettingsTestWorld world;
    bool scanStarted = false;
};

TEST_F(SettingsServerTest, storesTheServersAliasAndPortAndStartsDiscoveryAfresh) {
    SettingsPageController page(world.settingsPage());
    const quint16 port = freePort();

    test::waitFor(page.applyServerSettings(QStringLiteral("  Desk  "), port));

    ASSERT_TRUE(server().state());
    // The blanks around the name are gone both from the running server and from the store, which
    // ends up with the alias the server took and not the text passed in.
    EXPECT_EQ(server().state()->alias, QStringLiteral("Desk"));
    EXPECT_EQ(server().state()->port, port);
    EXPECT_EQ(world.stored(PreferenceKey::alias), PreferenceValue(QStringLiteral("Desk")));
    EXPECT_EQ(world.stored(PreferenceKey::port), PreferenceValue(qint64(port)));
    EXPECT_TRUE(registry().state().devices.isEmpty());
    EXPECT_TRUE(discoveryRestarted());
    EXPECT_TRUE(scanStarted);
    EXPECT_TRUE(world.navigator.errors.isEmpty());

    // Without arguments the stored alias and port are put into effect again, on a new server.
    const std::shared_ptr<HttpServer> before = server().state()->httpServer;
    test::waitFor(page.applyServerSettings());
    ASSERT_TRUE(server().state());
    // The pointer taken before the call still holds the old server, so its address cannot be
    // reused and a different pointer really means a different server.
    EXPECT_NE(server().state()->httpServer, before);
    EXPECT_EQ(server().state()->alias, QStringLiteral("Desk"));
    EXPECT_EQ(server().state()->port, port);
}

// The standalone page left while the server restarts: the new multicast port still takes effect, as
// the registry's fresh start and the scan do; only the page's own steps are skipped.
TEST_F(SettingsServerTest, leavingThePageDuringTheRestartStillPutsTheNewDiscoverySettingsIntoEffect) {
    test::waitFor(settings().setMulticastPort(5009));
    auto page = std::make_unique<SettingsPageController>(world.settingsPage());
    const auto gate = std::make_shared<Completion>();
    // Starts now wait for the gate, which puts the destruction of the page inside the restart and
    // not before or after it.
    world.holdServerStarts(gate);
    const quint16 port = freePort();

    QCoro::Task<> applying = page->applyServerSettings(QStringLiteral(" Den "), port);
    page.reset();
    gate->complete();
    test::waitFor(std::move(applying));

    ASSERT_TRUE(server().state());
    EXPECT_EQ(world.stored(PreferenceKey::alias), PreferenceValue(QStringLiteral("Den")));
    EXPECT_EQ(world.stored(PreferenceKey::port), PreferenceValue(qint64(port)));
    EXPECT_TRUE(registry().state().devices.isEmpty());
    // One listener, and on 5009: neither a start on the old port nor a second start is allowed.
    EXPECT_EQ(world.multicastNetwork->listenerPorts, std::vector<quint16>{5009});
    EXPECT_TRUE(scanStarted);
    EXPECT_TRUE(world.navigator.errors.isEmpty());
}

TEST_F(SettingsServerTest, aServerThatCannotStartShowsItsErrorAndStoresNothing) {
    // Keeps the port taken until the test ends, so the start has to fail.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    const quint16 port = occupant.serverPort();
    SettingsPageController page(world.settingsPage());

    test::waitFor(page.applyServerSettings(QStringLiteral("Other"), port));

    EXPECT_FALSE(server().state());
    ASSERT_EQ(world.navigator.errors.size(), 1);
    // Just the beginning is compared, since what follows the address is left open here.
    EXPECT_TRUE(world.navigator.errors.first().startsWith(
        QStringLiteral("Could not listen on 127.0.0.1:%1").arg(port)))
        << world.navigator.errors.first().toStdString();
    // The failed start comes before any write or discovery step, so the seeded device is still
    // there and no listener has run.
    EXPECT_TRUE(world.store->changes().isEmpty()) << world.store->changes().join(u'|').toStdString();
    EXPECT_EQ(registry().state().devices.size(), 1);
    EXPECT_FALSE(discoveryRestarted());
}

TEST_F(SettingsServerTest, aFailureAfterThePageLeftIsLoggedInsteadOfShown) {
    auto page = std::make_unique<SettingsPageController>(world.settingsPage());
    const auto gate = std::make_shared<Completion>();
    world.holdServerStarts(gate);

    QCoro::Task<> applying = page->applyServerSettings(QStringLiteral("Den"), freePort());
    page.reset();
    // Writes begin to fail while the start is held, so the server itself can start and the failure
    // comes from storing, after the page is gone.
    world.store->failWrites(true);
    LogCapture log;
    gate->complete();
    test::waitFor(std::move(applying));

    EXPECT_TRUE(world.navigator.errors.isEmpty());
    EXPECT_EQ(
        log.count(QStringLiteral("SettingsPage"), QStringLiteral("Could not apply the server settings")), 1);
}

TEST_F(SettingsServerTest, theDeviceNameIsPutIntoEffectOnlyWhenItChangesSomething) {
    SettingsPageController page(world.settingsPage());
    // A free port for the start further down; its write is then forgotten so that the next check
    // sees just what the device name causes.
    test::waitFor(settings().setPort(freePort()));
    world.store->forgetChanges();

    // Dismissed or empty: nothing, not even a start of the stopped server.
    test::waitFor(page.changeDeviceName(std::nullopt));
    test::waitFor(page.changeDeviceName(QString()));
    EXPECT_FALSE(server().state());
    EXPECT_TRUE(world.store->changes().isEmpty());

    // The current name while the server is stopped starts it.
    test::waitFor(page.changeDeviceName(QStringLiteral("Test Desk")));
    ASSERT_TRUE(server().state());
    EXPECT_EQ(server().state()->alias, QStringLiteral("Test Desk"));
    EXPECT_TRUE(discoveryRestarted());

    // The current name while it runs changes nothing.
    const std::shared_ptr<HttpServer> running = server().state()->httpServer;
    test::waitFor(page.changeDeviceName(QStringLiteral("Test Desk")));
    EXPECT_EQ(server().state()->httpServer, running);

    // A new name is stored as entered, then as the restarted server took it.
    world.store->forgetChanges();
    test::waitFor(page.changeDeviceName(QStringLiteral("  Den  ")));
    ASSERT_TRUE(server().state());
    EXPECT_NE(server().state()->httpServer, running);
    EXPECT_EQ(server().state()->alias, QStringLiteral("Den"));
    EXPECT_EQ(world.stored(PreferenceKey::alias), PreferenceValue(QStringLiteral("Den")));
    EXPECT_EQ(world.store->changes().count(QStringLiteral("write alias")), 2);
    EXPECT_TRUE(world.navigator.errors.isEmpty());
}

TEST_F(SettingsServerTest, theNetworkDialogsPortRestartsTheServerWithTheStoredAlias) {
    SettingsPageController page(world.settingsPage());
    // Nullopt is what the dialog returns for a refused range, so it must not start the stopped
    // server.
    test::waitFor(page.applyNetworkSettings(std::nullopt));
    EXPECT_FALSE(server().state());

    const quint16 port = freePort();
    test::waitFor(page.applyNetworkSettings(port));
    ASSERT_TRUE(server().state());
    EXPECT_EQ(server().state()->port, port);
    EXPECT_EQ(server().state()->alias, QStringLiteral("Test Desk"));
    EXPECT_TRUE(discoveryRestarted());
}

TEST_F(SettingsServerTest, restartingStopsTheRunningServerAndStartsOneOnTheNewValues) {
    const quint16 first = freePort();
    ASSERT_TRUE(test::waitFor(server().start(QStringLiteral("Desk"), first)));

    const quint16 second = freePort();
    SettingsPageController page(world.settingsPage());
    test::waitFor(page.applyServerSettings(QStringLiteral("Den"), second));
    ASSERT_TRUE(server().state());
    EXPECT_EQ(server().state()->port, second);
    EXPECT_EQ(server().state()->alias, QStringLiteral("Den"));
    // Listening on the first port succeeds only once the old server has let go of it, which shows
    // that it was stopped and not just replaced in the state.
    QTcpServer reuse;
    EXPECT_TRUE(reuse.listen(QHostAddress::LocalHost, first));
}

} // namespace

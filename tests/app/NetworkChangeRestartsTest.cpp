/*
 * Checks that a change in the device's network addresses leads to one restart of discovery, while
 * a reading that finds the same addresses leads to none. The tests dispatch refresh actions on a
 * network state whose address list they control, and NetworkChangeRestarts, listening to that
 * state, fetches the restart through a Lazy. One test makes that fetch throw, the other lets a
 * real restart run over recorded multicast.
 */
#include "app/NetworkChangeRestarts.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "network/fakes/FakeMulticast.h"
#include "network/fakes/RecordingMulticast.h"
#include "network/multicast/MulticastProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"
#include "support/FakeClock.h"
#include "support/ListedAddresses.h"
#include "support/LogCapture.h"
#include "support/NetworkTestContainer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class NetworkChangeRestartsTest : public ::testing::Test {
protected:
    // Kept beside the notifier so that a test can add an address between two readings.
    std::shared_ptr<ListedAddresses> addresses_ = std::make_shared<ListedAddresses>();
    // With a null watcher, the state is read again when a test dispatches an action and not on its
    // own.
    std::shared_ptr<NetworkStateNotifier> networkState_ = std::make_shared<NetworkStateNotifier>(
        addresses_, std::make_shared<FakeClock>(), [] { return std::unique_ptr<ConnectivityWatcher>(); });
};

// Each change reaches for the restart once; a restart that cannot even be had is logged and goes no
// further.
TEST_F(NetworkChangeRestartsTest, everyChangeOfTheAddressesRestartsDiscoveryAndAFailureGoesNoFurther) {
    int restarts = 0;
    LogCapture logs;
    NetworkChangeRestarts listener(
        {networkState_,
         Lazy<NetworkServicesRestart>([&restarts]() -> std::shared_ptr<NetworkServicesRestart> {
             // Counted before the throw, so the number is that of attempts. A failed attempt
             // leaves nothing stored in the Lazy, which is why the next change calls this again.
             ++restarts;
             throw std::runtime_error("the DNS-SD client could not be made");
         })});
    // Building the listener does not resolve the Lazy.
    EXPECT_EQ(restarts, 0);

    // The first reading is a change from "not read yet".
    networkState_->dispatch(RefreshNetworkStateAction{});
    EXPECT_EQ(restarts, 1);
    // The same list is read again, so there is no change to react to and the count stays at one.
    networkState_->dispatch(RefreshNetworkStateAction{});
    EXPECT_EQ(restarts, 1);
    addresses_->addresses.push_back({QStringLiteral("wlan0"), QStringLiteral("10.0.0.7"), true});
    networkState_->dispatch(ConnectivityRefreshAction{});
    EXPECT_EQ(restarts, 2);
    // Gives failures that are reported on a later turn of the loop time to reach the log.
    QCoreApplication::processEvents();
    EXPECT_EQ(logs.count(QStringLiteral("ScanService"), QStringLiteral("Failed to restart network services")),
              2);
}

// The program's own restart, with multicast on sockets that only record.
TEST_F(NetworkChangeRestartsTest, aChangeRunsAPassOfTheProgramsRestart) {
    auto network = std::make_shared<FakeNetwork>();
    network->now = [] { return std::chrono::milliseconds(0); };
    // The container is not given networkState_, so the dispatch below can reach its restart just
    // through the listener.
    NetworkTestContainer program(recordingMulticastOverrides(network));
    const std::shared_ptr<NetworkServicesRestart> restart =
        program.container->read(networkServicesRestartProvider);
    // Wraps the instance already read from the container, so passesStarted() is asked of the very
    // object the listener uses.
    NetworkChangeRestarts listener({networkState_, Lazy<NetworkServicesRestart>::of(restart)});

    networkState_->dispatch(RefreshNetworkStateAction{});
    QCoreApplication::processEvents();

    EXPECT_EQ(restart->passesStarted(), 1u);
    EXPECT_EQ(network->listenerPorts, std::vector<quint16>{41287}) << "the pass restarted the listener";
}

} // namespace

/*
 * Checks that a restart callback runs once for each change of the address list, and that a restart
 * which throws ends in the log and not in the dispatching code. The test dispatches the refresh
 * actions itself and edits the list between them.
 */
#include "ui/root/NetworkChangeRestarts.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ListedAddresses : public NetworkAddressSource {
public:
    std::optional<QString> wifiIp() override { return std::nullopt; }
    std::vector<InterfaceAddress> listInterfaceAddresses() override { return addresses; }

    std::vector<InterfaceAddress> addresses{{QStringLiteral("eth0"), QStringLiteral("192.168.1.20"), false}};
};

// The co_return makes this a coroutine, so the exception is kept in the task and does not leave
// the call itself. The count rises before the throw.
QCoro::Task<> failingRestart(int* restarts) {
    ++*restarts;
    throw std::runtime_error("listener socket gone");
    co_return;
}

TEST(NetworkChangeRestarts, everyChangeOfTheAddressesRestartsDiscoveryAndAFailureGoesNoFurther) {
    auto addresses = std::make_shared<ListedAddresses>();
    NetworkStateNotifier networkState(addresses, std::make_shared<FakeClock>(),
                                      [] { return std::unique_ptr<ConnectivityWatcher>(); });
    int restarts = 0;
    LogCapture logs;
    NetworkChangeRestarts listener(networkState, [&restarts] { return failingRestart(&restarts); });
    EXPECT_EQ(restarts, 0);

    // The first reading is a change from "not read yet".
    networkState.dispatch(RefreshNetworkStateAction{});
    EXPECT_EQ(restarts, 1);
    // The same addresses again are no change, so the count stays.
    networkState.dispatch(RefreshNetworkStateAction{});
    EXPECT_EQ(restarts, 1);
    addresses->addresses.push_back({QStringLiteral("wlan0"), QStringLiteral("10.0.0.7"), true});
    networkState.dispatch(ConnectivityRefreshAction{});
    EXPECT_EQ(restarts, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(logs.count(QStringLiteral("ScanService"), QStringLiteral("Failed to restart network services")),
              2);
}

} // namespace

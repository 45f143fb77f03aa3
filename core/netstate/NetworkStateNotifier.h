#pragma once

#include "core/async/Clock.h"
#include "core/async/Debouncer.h"
#include "core/logging/Logger.h"
#include "core/netstate/ConnectivityWatcher.h"
#include "core/netstate/NetworkAddressSource.h"
#include "core/netstate/NetworkState.h"
#include "core/netstate/NetworkStateActions.h"
#include "core/state/StateNotifier.h"

#include <chrono>
#include <functional>
#include <memory>

// Owns this computer's view of its own addresses. `changed` is emitted only on a real change (the first
// reading, or other addresses or another order), which is what makes discovery restart.
class NetworkStateNotifier : public StateNotifier<NetworkState> {
    Q_OBJECT
public:
    using WatcherFactory = std::function<std::unique_ptr<ConnectivityWatcher>()>;

    static constexpr std::chrono::milliseconds connectivityDebounce{400};

    NetworkStateNotifier(std::shared_ptr<NetworkAddressSource> source, std::shared_ptr<Clock> clock,
                         WatcherFactory watcherFactory, QObject* parent = nullptr);

    NetworkState dispatch(RefreshNetworkStateAction);
    NetworkState dispatch(ConnectivityRefreshAction);

    // Reads the addresses, keeps the sweep list and publishes the new state when it differs.
    NetworkState refresh();
    // Subscribes to connectivity changes once; later calls do nothing.
    void watchConnectivity();

    // The addresses whose /24 subnets a sweep scans; replaced on every refresh.
    const QStringList& sweepAddresses() const { return sweepAddresses_; }
    bool isWatchingConnectivity() const { return static_cast<bool>(watcher_); }

private:
    std::shared_ptr<NetworkAddressSource> source_;
    std::shared_ptr<Clock> clock_;
    WatcherFactory watcherFactory_;
    Debouncer connectivityTimer_;
    std::unique_ptr<ConnectivityWatcher> watcher_;
    QStringList sweepAddresses_;
    Logger logger_{QStringLiteral("NetworkInfo")};
};

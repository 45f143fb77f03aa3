/*
 * Reads the addresses on request or after a connectivity change, and publishes them when they
 * differ. Both dispatch overloads end in refresh(); the first also sets up the watcher, whose
 * signal triggers the debounce timer, which in turn dispatches the second.
 */
#include "core/netstate/NetworkStateNotifier.h"

#include "core/netstate/NetworkAddresses.h"

namespace {

QString listText(const QStringList& addresses) {
    return QLatin1Char('[') + addresses.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

NetworkStateNotifier::NetworkStateNotifier(std::shared_ptr<NetworkAddressSource> source,
                                           std::shared_ptr<Clock> clock, WatcherFactory watcherFactory,
                                           QObject* parent)
    : StateNotifier(NetworkState{}, parent)
    , source_(std::move(source))
    , clock_(std::move(clock))
    , watcherFactory_(std::move(watcherFactory))
    , connectivityTimer_(*clock_, connectivityDebounce, [this] { dispatch(ConnectivityRefreshAction{}); }) {}

NetworkState NetworkStateNotifier::dispatch(RefreshNetworkStateAction) {
    // Watching starts before the reading, so a change that arrives while the addresses are read
    // still leads to another refresh.
    watchConnectivity();
    return refresh();
}

NetworkState NetworkStateNotifier::dispatch(ConnectivityRefreshAction) {
    return refresh();
}

NetworkState NetworkStateNotifier::refresh() {
    const NetworkAddresses addresses = readNetworkAddresses(*source_);
    // Replaced before setState(), so whoever reacts to the new state already finds the matching
    // sweep list.
    sweepAddresses_ = addresses.sweepAddresses;
    logger_.info(QStringLiteral("Network state: %1, legacy scan: %2")
                     .arg(listText(addresses.localAddresses), listText(addresses.sweepAddresses)));
    // Testing initialized lets the first reading through even when it finds no address and so
    // equals the empty starting list.
    if (!(state().initialized && state().localIps == addresses.localAddresses))
        setState(NetworkState{addresses.localAddresses, true});
    return state();
}

void NetworkStateNotifier::watchConnectivity() {
    if (watcher_)
        return;
    watcher_ = watcherFactory_();
    // Without a watcher the member stays null, so the next refresh action asks the factory again.
    if (!watcher_)
        return;
    connect(watcher_.get(), &ConnectivityWatcher::changed, this, [this] { connectivityTimer_.trigger(); });
}

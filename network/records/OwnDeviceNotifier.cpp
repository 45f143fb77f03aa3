/*
 * Keeps a Device describing this computer in step with the network and the server. The constructor
 * and the change handler both go through describe, so the first state and later ones follow the
 * same rules.
 */
#include "network/records/OwnDeviceNotifier.h"

// The base is initialised before the members, so describe reads the parameters before they are
// moved from.
OwnDeviceNotifier::OwnDeviceNotifier(std::shared_ptr<NetworkStateNotifier> network,
                                     std::shared_ptr<ServerService> server, DeviceInfo info,
                                     QString fingerprint)
    : StateNotifier(describe(network->state(), server->state(), info, fingerprint))
    , network_(std::move(network))
    , server_(std::move(server))
    , info_(std::move(info))
    , fingerprint_(std::move(fingerprint)) {
    connect(network_.get(), &Notifier::changed, this, &OwnDeviceNotifier::recompute);
    connect(server_.get(), &Notifier::changed, this, &OwnDeviceNotifier::recompute);
}

Device OwnDeviceNotifier::describe(const NetworkState& network, const std::optional<ServerState>& server,
                                   const DeviceInfo& info, const QString& fingerprint) {
    return Device{network.localIps.isEmpty() ? QStringLiteral("-") : network.localIps.first(),
                  server ? server->port : -1,
                  fingerprint,
                  server ? server->alias : QStringLiteral("-"),
                  info.deviceModel,
                  info.deviceType};
}

// Reads both sources afresh, so it does not matter which one changed.
void OwnDeviceNotifier::recompute() {
    setState(describe(network_->state(), server_->state(), info_, fingerprint_));
}

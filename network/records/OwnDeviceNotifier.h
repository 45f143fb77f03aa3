#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/DeviceInfo.h"
#include "core/state/StateNotifier.h"
#include "network/records/Device.h"
#include "network/server/ServerService.h"

#include <memory>

// This computer as a Device, recomputed whenever the network state or the server changes: the first
// local address or "-", the running server's port or -1 and its alias or "-", the own fingerprint, and
// the kind and model of the own device description.
class OwnDeviceNotifier : public StateNotifier<Device> {
    Q_OBJECT
public:
    OwnDeviceNotifier(std::shared_ptr<NetworkStateNotifier> network, std::shared_ptr<ServerService> server,
                      DeviceInfo info, QString fingerprint);

    static Device describe(const NetworkState& network, const std::optional<ServerState>& server,
                           const DeviceInfo& info, const QString& fingerprint);

private:
    void recompute();

    std::shared_ptr<NetworkStateNotifier> network_;
    std::shared_ptr<ServerService> server_;
    DeviceInfo info_;
    QString fingerprint_;
};

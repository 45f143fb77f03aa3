#pragma once

#include "core/logging/Logger.h"
#include "core/netstate/ConnectivityWatcher.h"

#include <QSocketNotifier>
#include <memory>

// Listens on a routing socket of the kernel for IPv4 address and link changes. The platform's network
// information gives no change signals here without a network manager, and an address change without a
// change of reachability (a new lease, another access point) would go unnoticed anyway.
// When the socket cannot be opened the watcher logs a warning and stays silent.
class RtnetlinkWatcher : public ConnectivityWatcher {
    Q_OBJECT
public:
    explicit RtnetlinkWatcher(QObject* parent = nullptr);
    ~RtnetlinkWatcher() override;

    bool isOpen() const { return socket_ >= 0; }

private:
    void readPending();

    int socket_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    Logger logger_{QStringLiteral("NetworkInfo")};
};

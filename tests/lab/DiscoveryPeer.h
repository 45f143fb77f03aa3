#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/state/ProviderContainer.h"
#include "lab/SteppableClock.h"

#include <QStringList>
#include <memory>

class PersistenceService;

// The device network of one installation, headless, driven by lab commands:
//   start [alias=<text>] [port=<n>] [multicast=0|1] [mdns=0|1] [fullnet=0|1] [range=<text>]
//       -> "started <port> <fingerprint>" once the server, DNS-SD and the multicast listener run
//   smart-scan [light] [force] | quick-scan [force]   -> "scan-done"
//   paired-favorite <ip> <port> <fingerprint>         -> "favorite-stored": a favourite paired earlier
//   advance <milliseconds>                            -> "advanced"; the clock jumps, timers fire
//   exit                                              -> the exit announcement, then the peer ends
// Every in-app log line is reported as "log <line>", every registry change as
// "devices <ip>/<fingerprint>/<alias>,...", and the warnings of discovery as "warning <logger> <text>".
class DiscoveryPeer : public QObject {
    Q_OBJECT
public:
    DiscoveryPeer(std::shared_ptr<PersistenceService> persistence, QObject* parent = nullptr);
    ~DiscoveryPeer() override;

    // Whether the command was one of these.
    bool handle(const QStringList& words);

signals:
    void finished();

private:
    void reportDevices();

    std::shared_ptr<SteppableClock> clock_ = std::make_shared<SteppableClock>();
    std::unique_ptr<ProviderContainer> container_;
    int logListener_ = 0;
};

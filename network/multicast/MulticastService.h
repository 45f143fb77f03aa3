#pragma once

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "core/async/SerialChain.h"
#include "core/async/SignalSubscription.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "network/multicast/MulticastInterface.h"
#include "network/multicast/MulticastSockets.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

class DiscoveryProbes;
class EndpointRefresh;
class NearbyDevicesNotifier;
class NetworkLogNotifier;
class ServerService;
class SettingsNotifier;
struct SettingsState;

// UDP multicast announcements of this device and the listener for those of the others. Each
// announcement uses a socket of its own; the listener is started and stopped one operation at a time.
// Announcements never fail to their callers.
class MulticastService : public QObject {
    Q_OBJECT
public:
    // Unforced announcements are at least this far apart.
    static constexpr std::chrono::milliseconds announcementGap{10'000};
    // The copies of a burst are this far apart.
    static constexpr std::chrono::milliseconds burstSpacing{120};
    static constexpr int burstCopies = 3;
    // The interface list is read again after this long.
    static constexpr std::chrono::milliseconds interfaceCacheAge{5'000};

    struct AnnounceOptions {
        bool force = false;
        bool burst = false;
        bool exit = false;
    };

    struct Dependencies {
        // The interfaces announcements go out on and the listener joins.
        std::shared_ptr<NetworkInterfaceSource> interfaces;
        // Opens the announcement sockets and the listener.
        std::shared_ptr<MulticastSocketFactory> sockets;
        // This device's certificate fingerprint, which its announcements carry; its own are ignored.
        QString ownFingerprint;
        // The group and multicast port, the server port setting, and whether multicast scanning is on.
        std::shared_ptr<SettingsNotifier> settings;
        // The running server, whose port announcements name; nothing is announced while it is stopped.
        Lazy<ServerService> server;
        // Where announcements, the listener and received announcements are told.
        std::shared_ptr<NetworkLogNotifier> networkLog;
        // Whether discovery is active, and where a peer's presence and exit are noted.
        Lazy<NearbyDevicesNotifier> registry;
        // The introduction of a peer that announced itself; the registry's, in the program.
        Lazy<DiscoveryProbes> probes;
        // Asked for the known endpoints when the listener starts with the server running; it comes
        // with the heartbeat, which is not to run for a mere exit announcement.
        Lazy<EndpointRefresh> endpointRefresh;
        // The gap between announcements, the spacing of a burst and the age of the interface list.
        std::shared_ptr<Clock> clock;
    };

    explicit MulticastService(Dependencies dependencies, QObject* parent = nullptr);
    ~MulticastService() override;

    QCoro::Task<> announce(AnnounceOptions options);
    // Nothing while discovery is hidden; else an announcement that runs on by itself.
    void announceInBackground(bool force, bool burst = true);
    // The exit announcement, waited for; sent also while the server is stopped or scanning is off.
    QCoro::Task<> announceExit();
    // Starts or restarts the listener when discovery is active and multicast scanning is on (then, with
    // the server running, refreshes the known endpoints and announces); else stops it. Whether the
    // listener was (re)started.
    QCoro::Task<bool> applyMulticastSettings();

    QList<MulticastInterface> multicastInterfaces();
    void invalidateInterfaces();
    QCoro::Task<> restartListener();
    // Whether a listener was running.
    QCoro::Task<bool> shutdownListener();
    QCoro::Task<> handleDatagram(QByteArray datagram, QString senderIp);

    bool isListening() const { return listening_; }

private:
    struct BoundListener {
        std::unique_ptr<ListenerSocket> socket;
        QStringList joinedNames;
    };

    QCoro::Task<> sendCopies(AnnounceOptions options);
    QCoro::Task<> startListener();
    bool stopListener();
    std::optional<BoundListener> bindAndJoin(const QString& group, int port);
    void onListenerEvent();
    void onListenerError(const QString& error);
    int currentTcpPort() const;
    std::optional<int> serverPort() const;
    bool discoverable() const;
    const SettingsState& settings() const;
    // The multicast port setting, or the server port setting when none is set.
    int multicastPort() const;
    void addLog(const QString& line) const;

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("Multicast")};

    bool listening_ = false;
    std::unique_ptr<ListenerSocket> listenerSocket_;
    SignalSubscription listenerSubscription_;
    std::optional<QList<MulticastInterface>> interfaceCache_;
    std::optional<std::chrono::milliseconds> interfaceCacheAt_;
    std::optional<std::chrono::milliseconds> lastAnnouncementAt_;
    // The error of the last announcement, while announcements keep failing.
    std::optional<QString> announcementFailure_;
    SerialChain operationChain_;
    Lifetime lifetime_;
};

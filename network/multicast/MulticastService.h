#pragma once

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "core/async/SerialChain.h"
#include "core/async/SignalSubscription.h"
#include "core/logging/Logger.h"
#include "network/multicast/MulticastEnvironment.h"
#include "network/multicast/MulticastInterface.h"
#include "network/multicast/MulticastSockets.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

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

    MulticastService(std::unique_ptr<MulticastEnvironment> environment,
                     std::unique_ptr<NetworkInterfaceSource> interfaces,
                     std::unique_ptr<MulticastSocketFactory> sockets, std::shared_ptr<Clock> clock,
                     QObject* parent = nullptr);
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

    std::unique_ptr<MulticastEnvironment> environment_;
    std::unique_ptr<NetworkInterfaceSource> interfaceSource_;
    std::unique_ptr<MulticastSocketFactory> socketFactory_;
    std::shared_ptr<Clock> clock_;
    Logger logger_{QStringLiteral("Multicast")};

    bool listening_ = false;
    std::unique_ptr<ListenerSocket> listenerSocket_;
    SignalSubscription listenerSubscription_;
    std::optional<QList<MulticastInterface>> interfaceCache_;
    std::optional<std::chrono::milliseconds> interfaceCacheAt_;
    std::optional<std::chrono::milliseconds> lastAnnouncementAt_;
    SerialChain operationChain_;
    Lifetime lifetime_;
};

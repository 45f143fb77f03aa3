#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/SerialChain.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "network/routes/DeviceRoutes.h"
#include "network/server/ServerContext.h"
#include "network/server/ServerOptions.h"
#include "network/server/ServerState.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Clock;
class MdnsService;
class ServerSessions;
class SettingsNotifier;
struct StoredSecurityContext;

// Owns the program's only listening socket: HTTPS on all IPv4 interfaces with this device's identity,
// serving the device routes and the gallery-session routes. Its state is the running server, none while
// stopped. Start, stop and restart run one after another through one chain, so two listeners never
// exist at once.
class ServerService : public StateNotifier<std::optional<ServerState>> {
    Q_OBJECT
public:
    struct Dependencies {
        // The certificate the server presents; its fingerprint is what the routes answer with.
        std::shared_ptr<const StoredSecurityContext> identity;
        // The device name and port of a start from the settings, and whether DNS-SD comes up with it.
        std::shared_ptr<SettingsNotifier> settings;
        // The connections' deadlines and the pauses of the readiness probe.
        std::shared_ptr<Clock> clock;
        // Advertised and browsed after a start, stopped by a stop; it reaches the registry, whose
        // probes reach this server.
        Lazy<MdnsService> mdns;
        // The gallery sessions: their routes go on the router of every start, and a stop ends them.
        // They are made in a later layer, and reach this server.
        Lazy<ServerSessions> sessions;
        // What the device routes answer with and act on.
        DeviceRoutes::Dependencies routes;
        // Where it binds, its limits, and how its readiness is checked.
        ServerOptions options;
    };

    explicit ServerService(Dependencies dependencies);
    ~ServerService() override;

    // The new state, or none when a server runs already. Throws when the port cannot be bound (with the
    // system's reason) or the server does not answer its own probe; then no server is left behind.
    QCoro::Task<std::optional<ServerState>> start(QString alias, int port);
    // start() with the device name and port of the settings.
    QCoro::Task<std::optional<ServerState>> startFromSettings();
    // Ends the sessions and DNS-SD, closes the server and publishes none. A failing clean-up step is
    // logged and the rest still runs; the first failure is thrown at the end.
    QCoro::Task<> stop();
    // stop(), then startFromSettings().
    QCoro::Task<std::optional<ServerState>> restart();

    // The port a start uses: `port` when it lies in 1..65535, else 41287.
    static int effectivePort(int port);
    // The port the server listens on, or none while it is stopped.
    std::optional<int> runningPort() const {
        return state() ? std::optional<int>(state()->port) : std::nullopt;
    }

    const ServerContext& context() const { return context_; }
    // Used through the context: replaces the running state by a function of it. While stopped nothing
    // changes, and the running server itself is only ever dropped by stop().
    void updateState(const ServerContext::Update& update);

private:
    DeviceRoutes& deviceRoutes();
    QCoro::Task<std::optional<ServerState>> startNow(QString alias, int port);
    QCoro::Task<std::optional<ServerState>> startFromSettingsNow();
    QCoro::Task<> stopNow();
    QCoro::Task<std::optional<ServerState>> restartNow();
    QCoro::Task<> checkReadiness(QString fingerprint, quint16 port);
    // Advertises the port and browses when DNS-SD scanning is on; not awaited by the start.
    void startMdns(int port);
    QCoro::Task<> stopMdns();
    void noteCleanupFailure(const QString& step, std::exception_ptr& first);

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("Server")};
    ServerContext context_;
    std::unique_ptr<DeviceRoutes> deviceRoutes_;
    SerialChain chain_;
};

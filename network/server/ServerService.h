#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/SerialChain.h"
#include "core/logging/Logger.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StateNotifier.h"
#include "network/server/HttpServerLimits.h"
#include "network/server/ServerContext.h"
#include "network/server/ServerHooks.h"
#include "network/server/ServerState.h"

#include <QHostAddress>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DeviceRoutes;
class SessionRoutes;

// Owns the program's only listening socket: HTTPS on all IPv4 interfaces with this device's identity,
// serving the device routes and the gallery-session routes. Its state is the running server, none while
// stopped. Start, stop and restart run one after another through one chain, so two listeners never
// exist at once.
class ServerService : public StateNotifier<std::optional<ServerState>> {
    Q_OBJECT
public:
    // Completes when a freshly bound server answers on the loopback address; throws otherwise.
    using ReadinessCheck = std::function<QCoro::Task<>(QString fingerprint, quint16 port)>;

    struct Options {
        ServerHooks hooks;
        // None: the program's own probe of the info route.
        ReadinessCheck readiness;
        QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
        HttpServerLimits limits;
    };

    explicit ServerService(ProviderContainer& container);
    ServerService(ProviderContainer& container, Options options);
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

    DeviceRoutes& deviceRoutes();
    SessionRoutes& sessionRoutes();

private:
    QCoro::Task<std::optional<ServerState>> startNow(QString alias, int port);
    QCoro::Task<std::optional<ServerState>> startFromSettingsNow();
    QCoro::Task<> stopNow();
    QCoro::Task<std::optional<ServerState>> restartNow();
    QCoro::Task<> checkReadiness(QString fingerprint, quint16 port);
    void noteCleanupFailure(const QString& step, std::exception_ptr& first);

    ProviderContainer& container_;
    Options options_;
    Logger logger_{QStringLiteral("Server")};
    ServerContext context_;
    std::unique_ptr<DeviceRoutes> deviceRoutes_;
    std::unique_ptr<SessionRoutes> sessionRoutes_;
    SerialChain chain_;
};

// How the program's server is made: bound to all IPv4 interfaces, with the hooks of the program. Tests
// bind it to the loopback address instead.
inline const Provider<ServerService::Options> serverOptionsProvider{
    "serverOptionsProvider", [](ProviderContainer& container) {
        return std::make_shared<ServerService::Options>(ServerService::Options{
            ServerHooks::forContainer(container), {}, QHostAddress(QHostAddress::AnyIPv4), {}});
    }};

inline const Provider<ServerService> serverProvider{"serverProvider", [](ProviderContainer& container) {
                                                        return std::make_shared<ServerService>(
                                                            container, container.get(serverOptionsProvider));
                                                    }};

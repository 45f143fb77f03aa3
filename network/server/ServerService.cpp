#include "network/server/ServerService.h"

#include "core/async/ClockProvider.h"
#include "core/async/EventBoundary.h"
#include "core/identity/SecurityProvider.h"
#include "core/settings/ComputerName.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsNotifier.h"
#include "network/routes/DeviceRoutes.h"
#include "network/server/HttpServerError.h"
#include "network/server/ReadinessProbe.h"
#include "network/server/SessionRoutes.h"

namespace {

TlsIdentity tlsIdentityOf(const StoredSecurityContext& identity) {
    TlsIdentity tls{QSslKey(rsaPrivateKeyPem(identity.privateKey).toLatin1(), QSsl::Rsa),
                    QSslCertificate(certificatePem(identity.certificate).toLatin1())};
    if (tls.privateKey.isNull() || tls.certificate.isNull())
        throw HttpServerError("The device identity cannot be used for TLS");
    return tls;
}

// The default alias of the settings store: the computer's name, else "My Device".
QCoro::Task<QString> defaultServerAlias() {
    const QString name = (co_await computerName()).trimmed();
    co_return name.isEmpty() ? defaultAlias() : name;
}

} // namespace

ServerService::ServerService(ProviderContainer& container)
    : ServerService(
          container,
          Options{ServerHooks::forContainer(container), {}, QHostAddress(QHostAddress::AnyIPv4), {}}) {}

ServerService::ServerService(ProviderContainer& container, Options options)
    : StateNotifier(std::nullopt)
    , container_(container)
    , options_(std::move(options))
    , context_(container, *this) {}

ServerService::~ServerService() {
    // The routes go before the state does; no connection may reach them any more.
    if (state())
        state()->httpServer->close();
}

int ServerService::effectivePort(int port) {
    return port >= minPort && port <= maxPort ? port : defaultServerPort;
}

DeviceRoutes& ServerService::deviceRoutes() {
    if (!deviceRoutes_)
        deviceRoutes_ = std::make_unique<DeviceRoutes>(context_);
    return *deviceRoutes_;
}

SessionRoutes& ServerService::sessionRoutes() {
    if (!sessionRoutes_)
        sessionRoutes_ = std::make_unique<SessionRoutes>(context_);
    return *sessionRoutes_;
}

void ServerService::updateState(const ServerContext::Update& update) {
    std::optional<ServerState> next = update(state());
    if (!state() || !next)
        return;
    setState(std::move(next));
}

QCoro::Task<std::optional<ServerState>> ServerService::start(QString alias, int port) {
    return chain_.run([this, alias, port] { return startNow(alias, port); });
}

QCoro::Task<std::optional<ServerState>> ServerService::startFromSettings() {
    return chain_.run([this] { return startFromSettingsNow(); });
}

QCoro::Task<> ServerService::stop() {
    return chain_.run([this] { return stopNow(); });
}

QCoro::Task<std::optional<ServerState>> ServerService::restart() {
    return chain_.run([this] { return restartNow(); });
}

QCoro::Task<std::optional<ServerState>> ServerService::startNow(QString alias, int port) {
    if (state()) {
        logger_.info(QStringLiteral("Server already running."));
        co_return std::nullopt;
    }
    QString serverAlias = alias.trimmed();
    if (serverAlias.isEmpty())
        serverAlias = co_await defaultServerAlias();
    const int serverPort = effectivePort(port);
    const StoredSecurityContext identity = container_.get(securityProvider);

    auto router = std::make_shared<HttpRouter>();
    deviceRoutes().registerRoutes(serverAlias, identity.certificateHash, serverPort, *router);
    sessionRoutes().registerRoutes(*router);
    logger_.info(QStringLiteral("Starting server..."));

    auto server = std::make_shared<HttpServer>(router, container_.read(clockProvider), options_.limits);
    server->listen(options_.bindAddress, static_cast<quint16>(serverPort), tlsIdentityOf(identity));
    std::exception_ptr failure;
    try {
        co_await checkReadiness(identity.certificateHash, static_cast<quint16>(serverPort));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        server->close();
        std::rethrow_exception(failure);
    }

    ServerState running{server, serverAlias, serverPort, std::nullopt, nullptr};
    logger_.info(QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(serverPort));
    setState(running);
    if (container_.get(settingsProvider).state().mdnsScan)
        options_.hooks.startMdns(serverPort);
    co_return running;
}

QCoro::Task<> ServerService::checkReadiness(QString fingerprint, quint16 port) {
    if (options_.readiness)
        co_await options_.readiness(fingerprint, port);
    else
        co_await ReadinessProbe(container_.read(clockProvider)).waitUntilReady(fingerprint, port);
}

QCoro::Task<std::optional<ServerState>> ServerService::startFromSettingsNow() {
    const SettingsState settings = container_.get(settingsProvider).state();
    co_return co_await startNow(settings.deviceName, settings.port);
}

void ServerService::noteCleanupFailure(const QString& step, std::exception_ptr& first) {
    logger_.warning(QStringLiteral("Could not ") + step + QStringLiteral(" while stopping the server"),
                    describeCurrentException());
    if (!first)
        first = std::current_exception();
}

QCoro::Task<> ServerService::stopNow() {
    logger_.info(QStringLiteral("Stopping server..."));
    std::exception_ptr first;
    try {
        co_await options_.hooks.endOutgoingSession();
    } catch (...) {
        noteCleanupFailure(QStringLiteral("end the outgoing session"), first);
    }
    try {
        co_await options_.hooks.endIncomingSession();
    } catch (...) {
        noteCleanupFailure(QStringLiteral("end the incoming session"), first);
    }
    try {
        co_await options_.hooks.stopMdns();
    } catch (...) {
        noteCleanupFailure(QStringLiteral("stop DNS-SD"), first);
    }
    if (state())
        state()->httpServer->close();
    setState(std::nullopt);
    logger_.info(QStringLiteral("Server stopped."));
    if (first)
        std::rethrow_exception(first);
}

QCoro::Task<std::optional<ServerState>> ServerService::restartNow() {
    co_await stopNow();
    co_return co_await startFromSettingsNow();
}

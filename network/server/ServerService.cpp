/*
 * Runs the life cycle of the HTTPS server. The public calls queue their work on one chain; the
 * private counterparts ending in Now do it and call each other directly, since a job that queued
 * another and awaited it would wait for itself. A start binds, probes and then publishes the
 * running state. A stop ends the sessions and DNS-SD before it closes the listener and publishes
 * none.
 */
#include "network/server/ServerService.h"

#include "core/async/EventBoundary.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/settings/ComputerName.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsNotifier.h"
#include "network/mdns/MdnsService.h"
#include "network/server/HttpServerError.h"
#include "network/server/ReadinessProbe.h"
#include "network/server/ServerSessions.h"

namespace {

// QSslKey and QSslCertificate turn null on PEM they cannot read instead of throwing, so the check
// here is what makes a start fail before it listens.
TlsIdentity tlsIdentityOf(const StoredSecurityContext& identity) {
    TlsIdentity tls{QSslKey(rsaPrivateKeyPem(identity.privateKey).toLatin1(), QSsl::Rsa),
                    QSslCertificate(certificatePem(identity.certificate).toLatin1())};
    if (tls.privateKey.isNull() || tls.certificate.isNull())
        throw HttpServerError("The device identity cannot be used for TLS");
    return tls;
}

// The default alias of the settings store: the computer's name, else "My Device".
QCoro::Task<QString> defaultServerAlias() {
    // A name of blanks alone trims to empty and so takes the default.
    const QString name = (co_await computerName()).trimmed();
    co_return name.isEmpty() ? defaultAlias() : name;
}

QCoro::Task<> startMdnsFor(std::shared_ptr<MdnsService> mdns, int port) {
    QCoro::Task<> advertising = mdns->advertise(port);
    co_await std::move(advertising);
    QCoro::Task<> browsing = mdns->startBrowse();
    co_await std::move(browsing);
}

QCoro::Task<> stopMdnsFor(std::shared_ptr<MdnsService> mdns) {
    QCoro::Task<> advertising = mdns->stopAdvertising();
    co_await std::move(advertising);
    QCoro::Task<> browsing = mdns->stopBrowse();
    co_await std::move(browsing);
}

QCoro::Task<> nothingToDo() {
    co_return;
}

} // namespace

ServerService::ServerService(Dependencies dependencies)
    : StateNotifier(std::nullopt)
    , dependencies_(std::move(dependencies))
    , context_(*this) {}

ServerService::~ServerService() {
    // The routes go before the state does; no connection may reach them any more.
    if (state())
        state()->httpServer->close();
}

// Port 8080 stays 8080, while 0 or 70000 becomes the default, so the casts to quint16 in a start
// lose nothing.
int ServerService::effectivePort(int port) {
    return port >= minPort && port <= maxPort ? port : defaultServerPort;
}

// Made on the first start and kept, so later starts register the same object on their new routers.
DeviceRoutes& ServerService::deviceRoutes() {
    if (!deviceRoutes_)
        deviceRoutes_ = std::make_unique<DeviceRoutes>(context_, dependencies_.routes);
    return *deviceRoutes_;
}

void ServerService::updateState(const ServerContext::Update& update) {
    // The function runs even while the server is stopped and must accept none; its result is then
    // dropped. A result of none is ignored too, so an update cannot lose the running server.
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

// Queued as one job, so no other start or stop can slip in between its two halves.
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
    const StoredSecurityContext identity = *dependencies_.identity;

    // Every start gets a new router, because the alias and port are given to the device routes as
    // they are registered.
    auto router = std::make_shared<HttpRouter>();
    deviceRoutes().registerRoutes(serverAlias, identity.certificateHash, serverPort, *router);
    dependencies_.sessions.get()->registerRoutes(*router);
    logger_.info(QStringLiteral("Starting server..."));

    const ServerOptions& options = dependencies_.options;
    auto server = std::make_shared<HttpServer>(router, dependencies_.clock, options.limits);
    server->listen(options.bindAddress, static_cast<quint16>(serverPort), tlsIdentityOf(identity));
    std::exception_ptr failure;
    try {
        co_await checkReadiness(identity.certificateHash, static_cast<quint16>(serverPort));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing is published yet, so closing the server and rethrowing leaves the state at none
        // and the port free for another start.
        server->close();
        std::rethrow_exception(failure);
    }

    ServerState running{server, serverAlias, serverPort, std::nullopt, nullptr};
    logger_.info(QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(serverPort));
    setState(running);
    if (dependencies_.settings->state().mdnsScan)
        startMdns(serverPort);
    co_return running;
}

QCoro::Task<> ServerService::checkReadiness(QString fingerprint, quint16 port) {
    if (dependencies_.options.readiness) {
        co_await dependencies_.options.readiness(fingerprint, port);
        co_return;
    }
    // The probe is a local of this coroutine, so it lives until the task it made has completed.
    const ReadinessProbe probe(dependencies_.clock);
    QCoro::Task<> ready = probe.waitUntilReady(fingerprint, port);
    co_await std::move(ready);
}

void ServerService::startMdns(int port) {
    runGuarded(startMdnsFor(dependencies_.mdns.get(), port), Logger(QStringLiteral("Mdns")),
               QStringLiteral("Unexpected mDNS start failure"));
}

QCoro::Task<> ServerService::stopMdns() {
    // DNS-SD that never started has nothing to stop, and needs no daemon connection for it.
    const std::shared_ptr<MdnsService> mdns = dependencies_.mdns.ifBuilt();
    return mdns ? stopMdnsFor(mdns) : nothingToDo();
}

QCoro::Task<std::optional<ServerState>> ServerService::startFromSettingsNow() {
    // Read when the job runs, so a change made while it waited in the chain still counts. A blank
    // name or a port out of range is replaced in startNow.
    const SettingsState settings = dependencies_.settings->state();
    co_return co_await startNow(settings.deviceName, settings.port);
}

// Must be called from a catch handler, since it reads the current exception. If the outgoing
// session and DNS-SD both fail, both are logged and the session's failure is the one kept.
void ServerService::noteCleanupFailure(const QString& step, std::exception_ptr& first) {
    logger_.warning(QStringLiteral("Could not ") + step + QStringLiteral(" while stopping the server"),
                    describeCurrentException());
    if (!first)
        first = std::current_exception();
}

QCoro::Task<> ServerService::stopNow() {
    logger_.info(QStringLiteral("Stopping server..."));
    std::exception_ptr first;
    // Each step has its own try block, which also covers fetching the sessions, so an exception in
    // one still lets the later steps run and the listener close.
    try {
        const std::shared_ptr<ServerSessions> sessions = dependencies_.sessions.get();
        QCoro::Task<> ending = sessions->endOutgoingSession();
        co_await std::move(ending);
    } catch (...) {
        noteCleanupFailure(QStringLiteral("end the outgoing session"), first);
    }
    try {
        const std::shared_ptr<ServerSessions> sessions = dependencies_.sessions.get();
        QCoro::Task<> ending = sessions->endIncomingSession();
        co_await std::move(ending);
    } catch (...) {
        noteCleanupFailure(QStringLiteral("end the incoming session"), first);
    }
    try {
        co_await stopMdns();
    } catch (...) {
        noteCleanupFailure(QStringLiteral("stop DNS-SD"), first);
    }
    if (state())
        state()->httpServer->close();
    setState(std::nullopt);
    logger_.info(QStringLiteral("Server stopped."));
    // Thrown last, when the state is already none, so a caller that sees the failure still finds
    // the server stopped.
    if (first)
        std::rethrow_exception(first);
}

// A clean-up failure leaves here before the start, so the server then stays stopped.
QCoro::Task<std::optional<ServerState>> ServerService::restartNow() {
    co_await stopNow();
    co_return co_await startFromSettingsNow();
}

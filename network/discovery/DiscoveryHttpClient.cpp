/*
 * Asks a peer for its record over TLS and turns the answer into a device only after two
 * fingerprint comparisons. Both requests take the same path: register an expected fingerprint,
 * send through the probe client, read the record with recordOf, then let acceptRecord compare it
 * with the expected fingerprint and with the certificate seen on the connection. Failures while
 * sending or reading end as an empty result; hello logs them, getInfo does not. Whatever is needed
 * after the wait is held in the coroutine itself, not reached through the object.
 */
#include "network/discovery/DiscoveryHttpClient.h"

#include "core/netlog/NetworkLogNotifier.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/SettingsNotifier.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/records/ApiRoute.h"
#include "network/records/ProtocolVersion.h"
#include "network/server/ServerService.h"
#include "network/tls/EndpointFingerprintCache.h"

#include <QUrlQuery>

namespace {

QString endpointText(const QString& ip, int port) {
    return ip + QLatin1Char(':') + QString::number(port);
}

// With an expected fingerprint the connection is pinned to it; without one the certificate is
// learned from the connection, and acceptRecord then compares it with the record.
PeerPin pinFor(const std::optional<QString>& expectedFingerprint) {
    return expectedFingerprint ? PeerPin::expect(*expectedFingerprint) : PeerPin::learn();
}

// The record a reply carries: a JSON object that reads as a RegisterDto of a compatible version. Throws
// otherwise.
RegisterDto recordOf(const HttpResponse& reply) {
    // Text that is not JSON or not a record throws here, before the version is looked at. The
    // callers' catch blocks turn this and the version error into an empty result.
    const RegisterDto record = RegisterDto::fromJson(reply.json());
    if (!isCompatibleVersion(record.version))
        throw std::runtime_error("incompatible version " + record.version.toStdString());
    return record;
}

} // namespace

DiscoveryHttpClient::DiscoveryHttpClient(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

RegisterDto DiscoveryHttpClient::ownRegisterDto() const {
    // One snapshot of the server state supplies both alias and port, so the record cannot mix a
    // running server's alias with the port of the settings.
    const std::optional<ServerState> server = dependencies_.server.get()->state();
    const SettingsState& settings = dependencies_.settings->state();
    const DeviceInfo& device = *dependencies_.device;
    return RegisterDto{server ? server->alias : settings.deviceName,
                       device.deviceModel,
                       device.deviceType,
                       dependencies_.ownFingerprint,
                       server ? server->port : settings.port,
                       protocolVersion()};
}

QCoro::Task<std::optional<Device>> DiscoveryHttpClient::getInfo(bool announce, QString ip, int port,
                                                                std::optional<QString> expectedFingerprint) {
    QUrl url = apiUrl(ApiRoute::Info, ip, port);
    // This must come before the request is sent, so that the expectation is already in the cache
    // when the connection is made.
    if (expectedFingerprint)
        dependencies_.fingerprints->expect(*expectedFingerprint, ip, port);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceId"), dependencies_.ownFingerprint);
    if (announce) {
        query.addQueryItem(QStringLiteral("announce"), QStringLiteral("true"));
        // This inner port is the one our own server listens on and hides the parameter, which is
        // the peer's. With the server stopped the item is left out and the peer gets only the
        // announce flag.
        if (const std::optional<int> port = dependencies_.server.get()->runningPort())
            query.addQueryItem(QStringLiteral("port"), QString::number(*port));
    }
    // The query is a separate value, so it goes into the address only after its last item has been
    // added and before the request copies the address.
    url.setQuery(query);
    // Shared copies keep the clients and the log alive across the wait, even if this object is
    // replaced and destroyed meanwhile. Code after the wait must therefore use these and not
    // dependencies_.
    const std::shared_ptr<ApiClients> clients = dependencies_.clients;
    const std::shared_ptr<NetworkLogNotifier> log = dependencies_.networkLog;
    const HttpRequest request = HttpRequest::get(url, pinFor(expectedFingerprint));

    // Declared outside the try block because the comparison below needs both the record and the
    // certificate fingerprint of the reply.
    std::optional<HttpResponse> reply;
    std::optional<RegisterDto> record;
    try {
        reply = co_await clients->probeClient->send(request);
        record = recordOf(*reply);
    } catch (const std::exception&) {
        // A silent peer is the ordinary outcome of scanning many addresses, so nothing is logged.
        co_return std::nullopt;
    }
    co_return acceptRecord(*log, ip, port, *record, expectedFingerprint, reply->peerFingerprint);
}

QCoro::Task<std::optional<Device>> DiscoveryHttpClient::hello(std::optional<QString> expectedFingerprint,
                                                              QString ip, int port) {
    const QUrl url = apiUrl(ApiRoute::Hello, ip, port);
    if (expectedFingerprint)
        dependencies_.fingerprints->expect(*expectedFingerprint, ip, port);
    addLog(QStringLiteral("[TCP] Sending /HELLO to ") + endpointText(ip, port));
    // Held for the same reason as in getInfo: the failure message and acceptRecord run after the
    // wait and need a log that still exists.
    const std::shared_ptr<ApiClients> clients = dependencies_.clients;
    const std::shared_ptr<NetworkLogNotifier> log = dependencies_.networkLog;
    // The body is fixed before the wait, so a later change of alias or port does not affect a
    // hello under way.
    const HttpRequest request =
        HttpRequest::postJson(url, ownRegisterDto().toJson(), pinFor(expectedFingerprint));

    std::optional<HttpResponse> reply;
    std::optional<RegisterDto> record;
    try {
        reply = co_await clients->probeClient->send(request);
        record = recordOf(*reply);
    } catch (const std::exception& error) {
        log->addLog(QStringLiteral("[TCP] Failed /HELLO to ") + endpointText(ip, port) +
                    QStringLiteral(": ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    co_return acceptRecord(*log, ip, port, *record, expectedFingerprint, reply->peerFingerprint);
}

std::optional<Device> DiscoveryHttpClient::acceptRecord(NetworkLogNotifier& log, const QString& ip, int port,
                                                        const RegisterDto& record,
                                                        const std::optional<QString>& expectedFingerprint,
                                                        const QString& observedFingerprint) {
    // Letter case is ignored: an expected "AB12" matches a record naming "ab12". Without an
    // expectation this comparison is skipped and the certificate check below decides alone.
    if (expectedFingerprint && record.fingerprint.compare(*expectedFingerprint, Qt::CaseInsensitive) != 0) {
        log.addLog(QStringLiteral("[TCP] Device fingerprint mismatch from ") + ip +
                   QStringLiteral(": expected ") + *expectedFingerprint + QStringLiteral(", got ") +
                   record.fingerprint);
        return std::nullopt;
    }
    // The record is only the peer's own claim, so it must also match the certificate of this
    // connection; otherwise a peer could name another device's fingerprint.
    if (!checkTlsFingerprint(log, ip, port, record.fingerprint, observedFingerprint))
        return std::nullopt;
    // The device gets the address and port that were actually contacted.
    return Device::fromRegisterDto(record, ip, port);
}

bool DiscoveryHttpClient::checkTlsFingerprint(NetworkLogNotifier& log, const QString& ip, int,
                                              const QString& recordFingerprint,
                                              const QString& observedFingerprint) {
    if (!observedFingerprint.isEmpty() &&
        observedFingerprint.compare(recordFingerprint, Qt::CaseInsensitive) == 0)
        return true;
    log.addLog(QStringLiteral("[TCP] Certificate fingerprint mismatch from ") + ip +
               QStringLiteral(": expected DTO ") + recordFingerprint + QStringLiteral(", observed TLS ") +
               (observedFingerprint.isEmpty() ? QStringLiteral("none") : observedFingerprint));
    return false;
}

void DiscoveryHttpClient::addLog(const QString& text) const {
    dependencies_.networkLog->addLog(text);
}

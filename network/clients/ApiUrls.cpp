/*
 * Builds the HTTPS addresses of peers from host, port and path. Addresses of a session also leave
 * the peer's fingerprint in the shared cache, so that building one is a step with a side effect.
 */
#include "network/clients/ApiUrls.h"

namespace {

QUrl httpsUrl(const QString& host, int port, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPort(port);
    // QUrl takes this text as a decoded path: a question mark in it would be encoded, so a query
    // must be set separately.
    url.setPath(path);
    return url;
}

} // namespace

QUrl apiUrl(ApiRoute route, const QString& host, int port) {
    return httpsUrl(host, port, apiRoutePath(route));
}

QUrl apiUrlForDevice(ApiRoute route, const Device& device) {
    return apiUrl(route, device.ip, device.port);
}

void registerExpectedFingerprint(EndpointFingerprintCache& cache, const Device& device) {
    cache.expect(device.fingerprint, device.ip, device.port);
}

QUrl sessionApiUrl(EndpointFingerprintCache& cache, const Device& device, const QString& path) {
    registerExpectedFingerprint(cache, device);
    return httpsUrl(device.ip, device.port, QStringLiteral("/vorelt/remote") + path);
}

QList<QPair<QByteArray, QByteArray>> bearerHeaders(const QString& token) {
    return {{"authorization", "Bearer " + token.toUtf8()}};
}

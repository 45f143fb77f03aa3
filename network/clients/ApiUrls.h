#pragma once

#include "network/records/ApiRoute.h"
#include "network/records/Device.h"
#include "network/tls/EndpointFingerprintCache.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// "https://<host>:<port>" and the route's path.
QUrl apiUrl(ApiRoute route, const QString& host, int port);
// The same at the device's ip and port.
QUrl apiUrlForDevice(ApiRoute route, const Device& device);
// Expects the device's fingerprint at its ip and port for the next 120 s.
void registerExpectedFingerprint(EndpointFingerprintCache& cache, const Device& device);
// Registers the expectation first, then "https://<ip>:<port>/vorelt/remote" + path (a path beginning
// with "/gallery/session"); each session request thus renews the expectation for its peer.
QUrl sessionApiUrl(EndpointFingerprintCache& cache, const Device& device, const QString& path);
// {"authorization": "Bearer <token>"}, sent with every request of a gallery session.
QList<QPair<QByteArray, QByteArray>> bearerHeaders(const QString& token);

#pragma once

#include "core/json/Json.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/HttpTimeouts.h"
#include "network/tls/PeerPin.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <memory>
#include <optional>

// One request of the pinned client: method, https URL, the certificate check it demands, headers,
// body, and optionally its own time-outs (else the client's), a cancellation token and the largest
// reply body it takes (else any).
struct HttpRequest {
    QByteArray method;
    QUrl url;
    PeerPin pin;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::optional<HttpTimeouts> timeouts;
    std::shared_ptr<HttpCancellation> cancellation;
    std::optional<qint64> maxBodyBytes;

    bool operator==(const HttpRequest&) const = default;

    static HttpRequest create(QByteArray method, QUrl url, PeerPin pin) {
        return HttpRequest{std::move(method), std::move(url), std::move(pin), {}, {},
                           std::nullopt,      nullptr,        std::nullopt};
    }
    static HttpRequest get(QUrl url, PeerPin pin) { return create("GET", std::move(url), std::move(pin)); }
    static HttpRequest post(QUrl url, PeerPin pin) { return create("POST", std::move(url), std::move(pin)); }
    static HttpRequest postJson(QUrl url, const Json& body, PeerPin pin) {
        return post(std::move(url), std::move(pin)).withJsonBody(body);
    }

    HttpRequest withMethod(QByteArray value) const {
        HttpRequest copy = *this;
        copy.method = std::move(value);
        return copy;
    }
    HttpRequest withHeader(QByteArray name, QByteArray value) const {
        HttpRequest copy = *this;
        copy.headers.append({std::move(name), std::move(value)});
        return copy;
    }
    HttpRequest withBody(QByteArray value, QByteArray contentType) const {
        HttpRequest copy = withHeader("Content-Type", std::move(contentType));
        copy.body = std::move(value);
        return copy;
    }
    // The compact JSON text with the content type "application/json".
    HttpRequest withJsonBody(const Json& value) const {
        return withBody(writeJson(value), "application/json");
    }
    HttpRequest withTimeouts(HttpTimeouts value) const {
        HttpRequest copy = *this;
        copy.timeouts = value;
        return copy;
    }
    HttpRequest withCancellation(std::shared_ptr<HttpCancellation> value) const {
        HttpRequest copy = *this;
        copy.cancellation = std::move(value);
        return copy;
    }
    // A reply whose body is longer, by its Content-Length or by what has arrived, is aborted at once and
    // fails with the kind BodyTooLarge.
    HttpRequest withMaxBodyBytes(qint64 value) const {
        HttpRequest copy = *this;
        copy.maxBodyBytes = value;
        return copy;
    }
};

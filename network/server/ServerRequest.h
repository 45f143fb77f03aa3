#pragma once

#include "core/async/Completion.h"
#include "network/server/RequestBody.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <memory>
#include <optional>
#include <utility>

// One request as a route sees it. Cheap to copy: the body and the connection's presence are shared.
struct ServerRequest {
    QByteArray method;
    // The path with its percent-encoding decoded.
    QString path;
    QUrlQuery query;
    // Field names in lower case, in the order they came.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The values of the route's ":name" segments.
    QHash<QString, QString> pathParameters;
    // The peer's IPv4 address in dotted form.
    QString remoteAddress;
    // The lower-case hexadecimal SHA-1 of the certificate the client presented, none without one.
    std::optional<QString> clientFingerprint;
    std::shared_ptr<RequestBody> body;
    // Completes when the connection closes; a long wait can give up on a peer that has gone.
    std::shared_ptr<Completion> disconnected;

    // The first value of a header, by case-insensitive name.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // A query parameter, fully decoded; none when absent (a present "announce" with no value is "").
    std::optional<QString> queryParameter(const QString& name) const;
    bool isPeerConnected() const { return !disconnected || !disconnected->isDone(); }
};

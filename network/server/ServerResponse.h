#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// One answer of a route: status, content type, body and any further headers. The server adds
// "content-length" and, when the connection ends with this answer, "connection: close".
struct ServerResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    bool operator==(const ServerResponse&) const = default;

    // A UTF-8 text body with "content-type: text/plain; charset=utf-8".
    static ServerResponse plainText(int status, const QString& text);
    static ServerResponse bytes(int status, QByteArray contentType, QByteArray body);

    ServerResponse withHeader(QByteArray name, QByteArray value) const;
};

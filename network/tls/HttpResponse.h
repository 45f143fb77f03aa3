#pragma once

#include "core/json/Json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The peer's reply, whatever its status, with the fingerprint of the certificate it came over.
struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString peerFingerprint;

    bool operator==(const HttpResponse&) const = default;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    // The first header of that name (compared without regard to letter case), or an empty value.
    QByteArray header(QByteArrayView name) const;
    // The body as JSON; throws JsonFormatError when it is not.
    Json json() const { return parseJson(body); }
};

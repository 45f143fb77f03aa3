#include "network/tls/HttpClientError.h"

QString httpClientErrorKindName(HttpClientErrorKind kind) {
    switch (kind) {
    case HttpClientErrorKind::Connection:
        return QStringLiteral("connection error");
    case HttpClientErrorKind::ConnectTimeout:
        return QStringLiteral("connection time-out");
    case HttpClientErrorKind::SendTimeout:
        return QStringLiteral("send time-out");
    case HttpClientErrorKind::ReceiveTimeout:
        return QStringLiteral("receive time-out");
    case HttpClientErrorKind::Handshake:
        return QStringLiteral("handshake refused");
    case HttpClientErrorKind::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QStringLiteral("unknown");
}

HttpClientError::HttpClientError(HttpClientErrorKind kind, const QString& message,
                                 std::optional<QString> refusedFingerprint)
    : std::runtime_error((httpClientErrorKindName(kind) + QStringLiteral(": ") + message).toStdString())
    , kind_(kind)
    , refusedFingerprint_(std::move(refusedFingerprint)) {}

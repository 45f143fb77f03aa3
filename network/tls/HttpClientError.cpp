/*
 * Turns an error kind into readable text and puts it in front of the message that what() returns.
 */
#include "network/tls/HttpClientError.h"

#include "core/naming/NameTable.h"

namespace {

// A new kind needs a row here and a larger count; without a row its errors read "unknown".
constexpr NameTable<HttpClientErrorKind, 7> httpClientErrorKindNames{{
    {HttpClientErrorKind::Connection, "connection error"},
    {HttpClientErrorKind::ConnectTimeout, "connection time-out"},
    {HttpClientErrorKind::SendTimeout, "send time-out"},
    {HttpClientErrorKind::ReceiveTimeout, "receive time-out"},
    {HttpClientErrorKind::Handshake, "handshake refused"},
    {HttpClientErrorKind::Cancelled, "cancelled"},
    {HttpClientErrorKind::BodyTooLarge, "body too large"},
}};

} // namespace

QString httpClientErrorKindName(HttpClientErrorKind kind) {
    return nameOf(httpClientErrorKindNames, kind).value_or(QStringLiteral("unknown"));
}

// SendTimeout with the message "stalled" gives "send time-out: stalled". The base class is
// initialised before kind_, so the text is built from the parameter.
HttpClientError::HttpClientError(HttpClientErrorKind kind, const QString& message,
                                 std::optional<QString> refusedFingerprint)
    : std::runtime_error((httpClientErrorKindName(kind) + QStringLiteral(": ") + message).toStdString())
    , kind_(kind)
    , refusedFingerprint_(std::move(refusedFingerprint)) {}

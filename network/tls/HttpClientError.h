#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

enum class HttpClientErrorKind {
    // The peer could not be reached or the connection broke (refused, unreachable, reset, unreadable).
    Connection,
    ConnectTimeout,
    SendTimeout,
    ReceiveTimeout,
    // The TLS handshake failed, or the peer's certificate is not the one the request accepts.
    Handshake,
    Cancelled,
    // The reply's body is longer than the request takes; the transfer was aborted.
    BodyTooLarge,
};

QString httpClientErrorKindName(HttpClientErrorKind kind);

// A request that got no HTTP reply. A reply with any status is not an error at this level.
class HttpClientError : public std::runtime_error {
public:
    HttpClientError(HttpClientErrorKind kind, const QString& message,
                    std::optional<QString> refusedFingerprint = std::nullopt);

    HttpClientErrorKind kind() const { return kind_; }
    // For a refused certificate: the fingerprint the peer presented instead.
    const std::optional<QString>& refusedFingerprint() const { return refusedFingerprint_; }

private:
    HttpClientErrorKind kind_;
    std::optional<QString> refusedFingerprint_;
};

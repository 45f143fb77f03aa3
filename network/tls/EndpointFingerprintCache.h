#pragma once

#include "core/async/Clock.h"

#include <QHash>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <chrono>
#include <list>
#include <memory>
#include <optional>

// Per endpoint ("<lower-case host>:<port>"), the fingerprint its last TLS handshake presented and the
// fingerprints callers expect it to present for the next 120 s. Fingerprints are kept in lower case.
//
// The cache is where expectations are registered and observations recorded; it is not the only gate.
// A request that names the fingerprint it expects is checked against that fingerprint alone, on every
// reply, and the observed fingerprint travels with the reply (see PinnedHttpClient). The expectations
// here decide only for requests that come to learn an unknown peer.
class EndpointFingerprintCache {
public:
    static constexpr std::chrono::seconds expectationLifetime{120};
    static constexpr std::size_t maxObservedEndpoints = 256;

    explicit EndpointFingerprintCache(std::shared_ptr<Clock> clock);

    static QString endpointKey(const QString& host, int port);

    // The certificate decision of a handshake: records the fingerprint as observed, then accepts it when
    // no live expectation exists for the endpoint, or when it is one of the expected ones. An endpoint
    // whose expectations have all expired loses its entry and accepts.
    bool verifyPeer(const QSslCertificate& certificate, const QString& host, int port);
    bool verifyPeerFingerprint(const QString& fingerprint, const QString& host, int port);

    // Registers (or renews) an expected fingerprint for 120 s, after pruning every endpoint. Several
    // fingerprints of one endpoint are all accepted.
    void expect(const QString& fingerprint, const QString& host, int port);

    // Records what a handshake presented, without any decision.
    void recordObserved(const QString& fingerprint, const QString& host, int port);
    // The fingerprint of the last handshake recorded for the endpoint.
    std::optional<QString> observed(const QString& host, int port);

    // The registered fingerprints of an endpoint; expired ones stay until the next prune.
    QStringList expectedFingerprints(const QString& host, int port) const;

    // Removes expired expectations and the endpoints left without any.
    void prune();

private:
    using ObservedList = std::list<std::pair<QString, QString>>;

    void touchObserved(ObservedList::iterator entry);

    std::shared_ptr<Clock> clock_;
    // Most recently used first; when full, the least recently used endpoint makes room.
    ObservedList observedOrder_;
    QHash<QString, ObservedList::iterator> observed_;
    // Endpoint key -> fingerprint -> expiry on the monotonic clock (valid up to and including it).
    QHash<QString, QHash<QString, std::chrono::milliseconds>> expected_;
};

#pragma once

#include "core/async/Clock.h"
#include "network/tls/EndpointFingerprintCache.h"
#include "network/tls/HttpClientError.h"
#include "network/tls/HttpRequest.h"
#include "network/tls/HttpResponse.h"
#include "network/tls/HttpTimeouts.h"
#include "network/tls/TlsIdentity.h"

#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The HTTPS client for every connection to another installation. Peers present self-signed
// certificates, so no authority is trusted and each request names the certificate it accepts:
//
//   auto client = createPinnedHttpClient(identity, container.read(endpointFingerprintCacheProvider),
//                                        container.read(clockProvider),
//                                        HttpTimeouts{.connect = 5s, .send = 30s, .receive = 120s});
//   // GET, expecting the fingerprint the peer is known by:
//   const QUrl info(QStringLiteral("https://192.168.1.20:41287/vorelt/remote/info"));
//   HttpResponse reply = co_await client->send(HttpRequest::get(info, PeerPin::expect(device.fingerprint)));
//   if (reply.isSuccess()) use(reply.json());
//   // POST with a JSON body, time-outs of its own and a token that can cancel it:
//   auto cancellation = std::make_shared<HttpCancellation>();
//   const HttpRequest pair = HttpRequest::postJson(url, body, PeerPin::expect(device.fingerprint))
//                                .withTimeouts(HttpTimeouts{.connect = 5s, .send = 30s, .receive = 360s})
//                                .withCancellation(cancellation);
//   HttpResponse paired = co_await client->send(pair);   // cancellation->cancel() ends it at once
//   // First contact with a peer whose fingerprint is unknown: learn it from the reply.
//   HttpResponse probe = co_await client->send(HttpRequest::get(info, PeerPin::learn()));
//   const QString presented = probe.peerFingerprint;
//
// Any HTTP status is a reply; a request that gets none throws HttpClientError, whose kind() tells a
// connection error, a connect, send or receive time-out, a refused handshake and a cancellation apart.
//
// The certificate check runs at the handshake, before any byte of the request is written, and again
// on every reply against the certificate of the connection it came over; the fingerprint the peer
// presented travels with the reply. Connections are kept per expected identity, so a kept-alive
// connection never carries a request to a different identity. Learning requests share connections
// with each other and should carry nothing secret.
//
// At most 6 requests per endpoint are under way at a time; later ones wait for a slot before their
// time-outs start. Kept-alive connections close after the idle time-out. This device's key and
// certificate are presented to servers that ask for a client certificate. HTTP/2, redirects, cookies
// and proxies are not used. Destroying the client cancels every request it still has.
class PinnedHttpClient {
public:
    static constexpr int maxConnectionsPerEndpoint = 6;
    static constexpr std::chrono::seconds defaultIdleTimeout{15};

    PinnedHttpClient(TlsIdentity identity, std::shared_ptr<EndpointFingerprintCache> cache,
                     std::shared_ptr<Clock> clock, HttpTimeouts timeouts,
                     std::chrono::seconds idleTimeout = defaultIdleTimeout);
    ~PinnedHttpClient();

    PinnedHttpClient(const PinnedHttpClient&) = delete;
    PinnedHttpClient& operator=(const PinnedHttpClient&) = delete;

    // https URLs only (std::invalid_argument otherwise). The request's own time-outs, if any, replace
    // the client's.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    const HttpTimeouts& timeouts() const;
    std::chrono::seconds idleTimeout() const;
    EndpointFingerprintCache& fingerprintCache() const;

    // Requests under way to an endpoint and those waiting for a slot.
    int activeRequests(const QString& host, int port) const;
    int waitingRequests(const QString& host, int port) const;

    // What the requests under way share with the client; they may outlive it.
    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// A pinned client presenting this device's identity, deciding certificates with the given cache.
std::unique_ptr<PinnedHttpClient>
createPinnedHttpClient(TlsIdentity identity, std::shared_ptr<EndpointFingerprintCache> cache,
                       std::shared_ptr<Clock> clock, HttpTimeouts timeouts,
                       std::optional<std::chrono::seconds> idleTimeout = std::nullopt);

#pragma once

#include "core/json/Json.h"
#include "network/tls/PinnedHttpClient.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// One of the shared HTTPS clients for requests to other installations, over a pinned client. Every
// request names the certificate it accepts (PeerPin) and may carry its own cancellation token.
//
//   HttpResponse reply = co_await clients.sessionClient->send(
//       HttpRequest::get(sessionApiUrl(cache, device, path), PeerPin::expect(device.fingerprint))
//           .withHeader("authorization", "Bearer " + token).withCancellation(cancellation));
//   Json answer = co_await clients.probeClient->sendForJson(HttpRequest::get(url, PeerPin::learn()));
//
// Failures: HttpStatusError for a reply outside 2xx (with its status and body); HttpClientError for no
// reply, whose kind tells a connection error, a connect, send or receive time-out, a refused handshake
// and a cancellation apart.
class ApiClient {
public:
    explicit ApiClient(std::unique_ptr<PinnedHttpClient> client);

    // The reply as it came, bytes and all (renditions are fetched this way).
    QCoro::Task<HttpResponse> send(HttpRequest request);
    // The reply's body decoded as JSON; an empty body is null. Throws JsonFormatError for other text.
    QCoro::Task<Json> sendForJson(HttpRequest request);

    const HttpTimeouts& timeouts() const { return client_->timeouts(); }
    std::chrono::seconds idleTimeout() const { return client_->idleTimeout(); }
    PinnedHttpClient& pinnedClient() const { return *client_; }

private:
    std::unique_ptr<PinnedHttpClient> client_;
};

// A client with these time-outs: the send time-out defaults to the connect time-out, the receive
// time-out to none, the idle time-out of kept connections to 15 s. At most 6 connections per host.
std::shared_ptr<ApiClient> createApiClient(std::chrono::milliseconds connect, TlsIdentity identity,
                                           std::shared_ptr<EndpointFingerprintCache> cache,
                                           std::shared_ptr<Clock> clock,
                                           std::optional<std::chrono::milliseconds> receive = std::nullopt,
                                           std::optional<std::chrono::milliseconds> send = std::nullopt,
                                           std::optional<std::chrono::seconds> idle = std::nullopt);

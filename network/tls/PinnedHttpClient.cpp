/*
 * Runs HTTPS requests as coroutines that share one Core, so a request can finish after the client
 * object is gone. A request passes through send into exchange, which checks the URL and pin, waits
 * for an endpoint slot, drives a PinnedExchange to its end and takes the response or error from
 * it. The destructor marks Core closed first and then fails whatever is active; a request that
 * wakes up later looks at that flag before it touches the network manager.
 */
#include "network/tls/PinnedHttpClient.h"

#include "network/tls/EndpointConnectionLimiter.h"
#include "network/tls/PeerCipherSuites.h"
#include "network/tls/PinnedExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QSet>
#include <stdexcept>

struct PinnedHttpClient::Core {
    // Null once the client is destroyed, because the destructor releases it; check `closed` before
    // dereferencing it.
    std::unique_ptr<QNetworkAccessManager> manager;
    std::shared_ptr<EndpointFingerprintCache> cache;
    std::shared_ptr<Clock> clock;
    PinnedExchange::Settings settings;
    EndpointConnectionLimiter limiter{maxConnectionsPerEndpoint};
    // Not owned: each pointer belongs to the coroutine that inserted it, which must remove it
    // before its exchange is deleted.
    QSet<PinnedExchange*> active;
    bool closed = false;
};

namespace {

QSslConfiguration pinnedTlsConfiguration(const TlsIdentity& identity) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // With no authorities and VerifyPeer, a self-signed peer certificate raises SSL errors instead
    // of passing unnoticed, which gives PinnedExchange the chance to decide.
    tls.setCaCertificates({});
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setLocalCertificate(identity.certificate);
    tls.setPrivateKey(identity.privateKey);
    tls.setCiphers(peerCipherSuites());
    // Every connection does a full handshake, so every one reaches the certificate decision.
    tls.setSslOption(QSsl::SslOptionDisableSessionTickets, true);
    tls.setSslOption(QSsl::SslOptionDisableSessionSharing, true);
    tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, true);
    // Peers are addressed by IP; the peer verify name carries the expected fingerprint instead of a
    // host name and has no business in the handshake.
    tls.setSslOption(QSsl::SslOptionDisableServerNameIndication, true);
    tls.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    return tls;
}

// An exchange completes from inside its own slots and may resume the coroutine there, so deleting
// it directly would destroy an object still on the call stack.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Gives the endpoint slot back when the request ends, however it ends.
class SlotLease {
public:
    SlotLease(std::shared_ptr<PinnedHttpClient::Core> core, QString endpoint);
    ~SlotLease();

private:
    std::shared_ptr<PinnedHttpClient::Core> core_;
    QString endpoint_;
};

} // namespace

PinnedHttpClient::PinnedHttpClient(TlsIdentity identity, std::shared_ptr<EndpointFingerprintCache> cache,
                                   std::shared_ptr<Clock> clock, HttpTimeouts timeouts,
                                   std::chrono::seconds idleTimeout)
    : core_(std::make_shared<Core>()) {
    core_->manager = std::make_unique<QNetworkAccessManager>();
    // Without an explicit NoProxy the manager would fall back to the application-wide proxy.
    core_->manager->setProxy(QNetworkProxy::NoProxy);
    // A 3xx status comes back as an ordinary reply; Qt 6 would otherwise follow it to another URL.
    core_->manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    core_->manager->setStrictTransportSecurityEnabled(false);
    core_->cache = std::move(cache);
    core_->clock = std::move(clock);
    core_->settings = PinnedExchange::Settings{timeouts, idleTimeout, pinnedTlsConfiguration(identity)};
}

PinnedHttpClient::~PinnedHttpClient() {
    // Set before anything is woken, so that a resumed request reports the closed client and stays
    // away from the manager.
    core_->closed = true;
    core_->limiter.close();
    const QSet<PinnedExchange*> active = core_->active;
    // Failing one exchange can resume its coroutine, which changes `active` and schedules a
    // deletion; the separate list keeps the iteration valid and its QPointers turn null for
    // exchanges already gone.
    QList<QPointer<PinnedExchange>> exchanges;
    for (PinnedExchange* exchange : active)
        exchanges.append(exchange);
    for (const QPointer<PinnedExchange>& exchange : exchanges) {
        if (exchange)
            exchange->fail(HttpClientErrorKind::Cancelled, QStringLiteral("the client was closed"));
    }
    // The client may be destroyed from inside a reply's own signal; the manager owns that reply.
    core_->manager.release()->deleteLater();
}

namespace {

SlotLease::SlotLease(std::shared_ptr<PinnedHttpClient::Core> core, QString endpoint)
    : core_(std::move(core))
    , endpoint_(std::move(endpoint)) {}

SlotLease::~SlotLease() {
    core_->limiter.release(endpoint_);
}

QCoro::Task<HttpResponse> exchange(std::shared_ptr<PinnedHttpClient::Core> core, HttpRequest request) {
    // Inside a coroutine these exceptions surface where the task is awaited, not from the call to
    // send.
    if (request.url.scheme() != QLatin1String("https") || request.url.host().isEmpty())
        throw std::invalid_argument("the pinned client sends to https URLs only");
    if (!request.pin.isLearn() && request.pin.expectedFingerprint().isEmpty())
        throw HttpClientError(HttpClientErrorKind::Handshake, QStringLiteral("no fingerprint to expect"));
    const QString endpoint = EndpointFingerprintCache::endpointKey(request.url.host(), request.url.port(443));
    if (!co_await core->limiter.acquire(endpoint, request.cancellation)) {
        if (core->closed)
            throw HttpClientError(HttpClientErrorKind::Cancelled, QStringLiteral("the client was closed"));
        throw HttpClientError(HttpClientErrorKind::Cancelled, request.cancellation
                                                                  ? request.cancellation->describe()
                                                                  : QStringLiteral("cancelled"));
    }
    // Created only after a successful acquire; the throws above hold no slot and must not release
    // one.
    SlotLease lease(core, endpoint);
    if (core->closed)
        throw HttpClientError(HttpClientErrorKind::Cancelled, QStringLiteral("the client was closed"));

    // A copy, so a request's own time-outs leave the client's untouched.
    PinnedExchange::Settings settings = core->settings;
    if (request.timeouts)
        settings.timeouts = *request.timeouts;
    std::unique_ptr<PinnedExchange, DeleteLater> pending(
        new PinnedExchange(std::move(request), std::move(settings), core->cache, *core->clock));
    core->active.insert(pending.get());
    pending->start(*core->manager);
    co_await pending->done().wait();
    // Must come before takeResponse, which throws for a failed exchange and would leave a dangling
    // pointer in `active`.
    core->active.remove(pending.get());
    co_return pending->takeResponse();
}

} // namespace

// Not a coroutine itself: the Core pointer is copied into exchange's frame, so the task doesn't
// depend on `this`.
QCoro::Task<HttpResponse> PinnedHttpClient::send(HttpRequest request) {
    return exchange(core_, std::move(request));
}

const HttpTimeouts& PinnedHttpClient::timeouts() const {
    return core_->settings.timeouts;
}

std::chrono::seconds PinnedHttpClient::idleTimeout() const {
    return core_->settings.idleTimeout;
}

EndpointFingerprintCache& PinnedHttpClient::fingerprintCache() const {
    return *core_->cache;
}

int PinnedHttpClient::activeRequests(const QString& host, int port) const {
    return core_->limiter.inUse(EndpointFingerprintCache::endpointKey(host, port));
}

int PinnedHttpClient::waitingRequests(const QString& host, int port) const {
    return core_->limiter.waiting(EndpointFingerprintCache::endpointKey(host, port));
}

std::unique_ptr<PinnedHttpClient> createPinnedHttpClient(TlsIdentity identity,
                                                         std::shared_ptr<EndpointFingerprintCache> cache,
                                                         std::shared_ptr<Clock> clock, HttpTimeouts timeouts,
                                                         std::optional<std::chrono::seconds> idleTimeout) {
    return std::make_unique<PinnedHttpClient>(std::move(identity), std::move(cache), std::move(clock),
                                              timeouts,
                                              idleTimeout.value_or(PinnedHttpClient::defaultIdleTimeout));
}

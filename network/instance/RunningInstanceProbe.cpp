#include "network/instance/RunningInstanceProbe.h"

#include "core/async/SystemClock.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/settings/PersistenceService.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiUrls.h"
#include "network/instance/LoopbackAccessToken.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/TlsIdentity.h"

#include <QUrlQuery>

namespace {

const QString loopbackHost = QStringLiteral("127.0.0.1");

QUrl showUrl(int port) {
    QUrl url = apiUrl(ApiRoute::Show, loopbackHost, port);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), loopbackAccessToken());
    url.setQuery(query);
    return url;
}

} // namespace

QCoro::Task<bool> askRunningInstanceToShow(std::shared_ptr<PersistenceService> store,
                                           std::shared_ptr<Clock> clock) {
    if (!store)
        co_return false;
    try {
        const StoredSecurityContext own = store->getSecurityContext();
        const TlsIdentity identity = TlsIdentity::fromPem(rsaPrivateKeyPem(own.privateKey).toLatin1(),
                                                          certificatePem(own.certificate).toLatin1());
        const int port = store->getPort();
        // A cache of its own, dropped with the probe: the expectation must not outlive this request.
        auto cache = std::make_shared<EndpointFingerprintCache>(clock);
        cache->expect(own.certificateHash, loopbackHost, port);
        const std::shared_ptr<ApiClient> client =
            createApiClient(RunningInstanceProbe::connectTimeout, identity, cache, clock);

        auto cancellation = std::make_shared<HttpCancellation>();
        const std::unique_ptr<ClockTimer> deadline = clock->createTimer();
        QObject::connect(deadline.get(), &ClockTimer::timeout, cancellation.get(),
                         [token = cancellation.get()] { token->cancel(); });
        deadline->start(RunningInstanceProbe::deadline);

        const HttpRequest request = HttpRequest::post(showUrl(port), PeerPin::expect(own.certificateHash))
                                        .withCancellation(cancellation);
        co_await client->send(request);
        co_return true;
    } catch (...) {
        // No instance came forward: this start goes on as the first one.
    }
    co_return false;
}

QCoro::Task<bool> askRunningInstanceToShow(std::shared_ptr<PersistenceService> store) {
    return askRunningInstanceToShow(std::move(store), std::make_shared<SystemClock>());
}

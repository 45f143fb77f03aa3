#include "network/instance/RunningInstanceProbe.h"

#include "core/async/Completion.h"
#include "core/async/SystemClock.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/settings/PersistenceService.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiUrls.h"
#include "network/instance/LoopbackAccessToken.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/TlsIdentity.h"

#include <QTcpSocket>
#include <QUrlQuery>

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

const QString loopbackHost = QStringLiteral("127.0.0.1");

QUrl showUrl(int port) {
    QUrl url = apiUrl(ApiRoute::Show, loopbackHost, port);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), loopbackAccessToken());
    url.setQuery(query);
    return url;
}

// Whether anything accepts a connection on the loopback port within `bound`. The connection is closed
// again at once: the server of a running instance sees a client that sent nothing, which it drops
// without a word.
QCoro::Task<bool> loopbackPortAccepts(int port, Clock& clock, std::chrono::milliseconds bound) {
    // Deleted later: the signal that settles the wait is still being emitted when this frame ends.
    const std::unique_ptr<QTcpSocket, DeleteLater> socket(new QTcpSocket);
    const auto settled = std::make_shared<Completion>();
    const std::unique_ptr<ClockTimer> timer = clock.createTimer();
    const auto settle = [settled] { settled->complete(); };
    QObject::connect(socket.get(), &QTcpSocket::connected, timer.get(), settle);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, timer.get(), settle);
    QObject::connect(timer.get(), &ClockTimer::timeout, timer.get(), settle);
    timer->start(bound);
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
    co_await settled->wait();
    const bool accepted = socket->state() == QAbstractSocket::ConnectedState;
    socket->abort();
    co_return accepted;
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
        if (!co_await loopbackPortAccepts(port, *clock, RunningInstanceProbe::connectTimeout))
            co_return false;
        // A cache of its own, dropped with the probe: the expectation must not outlive this request.
        auto cache = std::make_shared<EndpointFingerprintCache>(clock);
        cache->expect(own.certificateHash, loopbackHost, port);
        // The handshake counts as the connection's for the client; here it is part of the answer.
        const std::shared_ptr<ApiClient> client =
            createApiClient(RunningInstanceProbe::answerDeadline, identity, cache, clock, std::nullopt,
                            RunningInstanceProbe::connectTimeout);

        auto cancellation = std::make_shared<HttpCancellation>();
        const std::unique_ptr<ClockTimer> deadline = clock->createTimer();
        QObject::connect(deadline.get(), &ClockTimer::timeout, cancellation.get(),
                         [token = cancellation.get()] { token->cancel(); });
        deadline->start(RunningInstanceProbe::answerDeadline);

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

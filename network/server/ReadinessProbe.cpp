/*
 * Polls a local HTTPS address until it answers 412, one attempt after another with a pause between
 * them. Each attempt runs a single GET and records its end in a shared Attempt, which both the
 * deadline timer and the reply try to settle. waitUntilReady() then stops, or keeps the reason as
 * the last error and tries again. Waiters are woken through the application's event loop, so a
 * QCoreApplication has to exist and its loop has to run.
 */
#include "network/server/ReadinessProbe.h"

#include "core/async/Completion.h"
#include "network/records/ApiRoute.h"
#include "network/server/ServerReadinessError.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <optional>

namespace {

// The outcome of one attempt. It settles once, and its waiter resumes from the event loop, never inside
// the signal that settled it, so that the attempt can delete its client right away.
struct Attempt {
    Completion done;
    bool settled = false;
    std::optional<int> status;
    std::optional<QString> failure;

    static void settle(const std::shared_ptr<Attempt>& attempt, std::optional<int> status,
                       std::optional<QString> failure) {
        if (attempt->settled)
            return;
        attempt->settled = true;
        attempt->status = status;
        attempt->failure = std::move(failure);
        // The queued call holds its own reference, so the attempt stays alive until complete() has
        // run.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [attempt] { attempt->done.complete(); }, Qt::QueuedConnection);
    }
};

// One GET of the target: the status, or the reason it failed.
QCoro::Task<std::shared_ptr<Attempt>> probeOnce(std::shared_ptr<Clock> clock, QUrl target,
                                                std::chrono::milliseconds connectTimeout,
                                                std::chrono::milliseconds replyTimeout) {
    auto attempt = std::make_shared<Attempt>();
    // The manager is the reply's parent, so the reply is deleted with it when the coroutine ends.
    auto manager = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<ClockTimer> timer = clock->createTimer();
    ClockTimer* deadline = timer.get();
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = manager->get(request);

    // The errors have to be ignored inside this signal; otherwise Qt ends the handshake over a
    // self-signed certificate.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply](const QList<QSslError>& errors) { reply->ignoreSslErrors(errors); });
    // One timer bounds both phases: the end of the handshake starts it anew with the reply time.
    // By default that is 500 ms to connect and then 2000 ms for the answer.
    QObject::connect(reply, &QNetworkReply::encrypted, reply,
                     [deadline, replyTimeout] { deadline->start(replyTimeout); });
    QObject::connect(deadline, &ClockTimer::timeout, reply, [attempt, reply] {
        // Settled before the abort, because abort() makes the reply emit finished, and the first
        // outcome recorded is the one kept. The other order would report the abort's own error
        // instead of the time-out.
        Attempt::settle(attempt, std::nullopt, QStringLiteral("Connection timed out"));
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [attempt, reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Qt reports a status such as 412 as a reply error too, so the presence of a status
        // decides here and not the error code.
        if (status.isValid()) {
            reply->readAll();
            Attempt::settle(attempt, status.toInt(), std::nullopt);
        } else {
            Attempt::settle(attempt, std::nullopt, reply->errorString());
        }
    });
    deadline->start(connectTimeout);
    co_await attempt->done.wait();
    deadline->stop();
    // The attempt is settled by now, so a finished signal caused by this abort changes nothing.
    reply->abort();
    co_return attempt;
}

} // namespace

ReadinessProbe::ReadinessProbe(std::shared_ptr<Clock> clock)
    : ReadinessProbe(std::move(clock), Options{}) {}

ReadinessProbe::ReadinessProbe(std::shared_ptr<Clock> clock, Options options)
    : clock_(std::move(clock))
    , options_(options) {}

QUrl ReadinessProbe::targetOf(quint16 port, const QString& fingerprint) {
    QUrl target;
    target.setScheme(QStringLiteral("https"));
    target.setHost(QStringLiteral("127.0.0.1"));
    target.setPort(port);
    target.setPath(apiRoutePath(ApiRoute::Info));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceId"), fingerprint);
    target.setQuery(query);
    return target;
}

QCoro::Task<> ReadinessProbe::waitUntilReady(QString fingerprint, quint16 port) const {
    // These copies live in the coroutine frame, so the loop does not touch this object again after
    // it has been suspended.
    const std::shared_ptr<Clock> clock = clock_;
    const Options options = options_;
    const QUrl target = targetOf(port, fingerprint);
    // This text is reported when the options ask for zero attempts, as the loop then does not run.
    QString lastError = QStringLiteral("no attempt was made");
    for (int attempt = 1; attempt <= options.attempts; ++attempt) {
        const std::shared_ptr<Attempt> result =
            co_await probeOnce(clock, target, options.connectTimeout, options.replyTimeout);
        // An attempt without a status compares unequal to 412 and goes on to the error text.
        if (result->status == 412)
            co_return;
        lastError = result->status ? QStringLiteral("Unexpected HTTPS readiness response: ") +
                                         QString::number(*result->status)
                                   : result->failure.value_or(QStringLiteral("unknown error"));
        // The last attempt is not followed by a pause: 20 attempts with 50 ms between them pause
        // 19 times, 950 ms in all.
        if (attempt < options.attempts)
            co_await clock->sleep(options.pause);
    }
    throw ServerReadinessError("HTTPS server did not become ready: " + lastError.toStdString(), target);
}

#pragma once

#include "core/async/Clock.h"
#include "core/async/Completion.h"
#include "network/tls/EndpointFingerprintCache.h"
#include "network/tls/HttpClientError.h"
#include "network/tls/HttpRequest.h"
#include "network/tls/HttpResponse.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <chrono>
#include <memory>
#include <optional>

// One request of the pinned client on its way: drives the reply through its connect, send and receive
// phases with a timer each, takes the certificate decision at the handshake and on the reply, and ends
// with a response or an error. Owned by the coroutine that awaits it; delete it with deleteLater,
// because it completes from inside its own slots.
class PinnedExchange : public QObject {
    Q_OBJECT
public:
    struct Settings {
        HttpTimeouts timeouts;
        std::chrono::seconds idleTimeout;
        QSslConfiguration tls;
    };

    PinnedExchange(HttpRequest request, Settings settings, std::shared_ptr<EndpointFingerprintCache> cache,
                   Clock& clock);
    ~PinnedExchange() override;

    void start(QNetworkAccessManager& manager);
    // Ends the exchange now with this error, unless it has ended already.
    void fail(HttpClientErrorKind kind, const QString& message,
              std::optional<QString> refusedFingerprint = std::nullopt);

    Completion& done() { return done_; }
    // After done: the response, or the error thrown.
    HttpResponse takeResponse();

private:
    enum class Phase { Connecting, Sending, Receiving, Ended };

    void enterSending();
    void enterReceiving();
    void restartReceiveTimer();
    void onSslErrors(const QList<QSslError>& errors);
    void onMetaDataChanged();
    void onDownloadProgress(qint64 received, qint64 total);
    // Fails the exchange when `length` (in bytes; negative when unknown) passes the request's cap.
    bool exceedsBodyLimit(qint64 length);
    void onFinished();
    QString presentedFingerprint(const QList<QSslError>& errors = {}) const;
    bool acceptsPeer(const QString& fingerprint);
    void end();
    QString describe(const QString& what) const;

    HttpRequest request_;
    Settings settings_;
    std::shared_ptr<EndpointFingerprintCache> cache_;
    QString host_;
    int port_;
    Phase phase_ = Phase::Connecting;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<ClockTimer> connectTimer_;
    std::unique_ptr<ClockTimer> sendTimer_;
    std::unique_ptr<ClockTimer> receiveTimer_;
    std::optional<QString> refusedFingerprint_;
    std::optional<HttpResponse> response_;
    std::optional<HttpClientError> error_;
    Completion done_;
};

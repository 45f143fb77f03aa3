#include "network/tls/PinnedExchange.h"

#include "core/identity/CertificateFingerprint.h"
#include "network/tls/PeerPinCheck.h"

namespace {

// Errors that Qt derives from an HTTP status (400 and 418 become an invalid-operation error): the peer
// did answer, so it is a reply, not a failure.
bool isStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return error == QNetworkReply::NoError || error == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

HttpClientErrorKind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return HttpClientErrorKind::Handshake;
    case QNetworkReply::OperationCanceledError:
        return HttpClientErrorKind::Cancelled;
    default:
        return HttpClientErrorKind::Connection;
    }
}

} // namespace

PinnedExchange::PinnedExchange(HttpRequest request, Settings settings,
                               std::shared_ptr<EndpointFingerprintCache> cache, Clock& clock)
    : request_(std::move(request))
    , settings_(std::move(settings))
    , cache_(std::move(cache))
    , host_(request_.url.host())
    , port_(request_.url.port(443))
    , connectTimer_(clock.createTimer())
    , sendTimer_(clock.createTimer())
    , receiveTimer_(clock.createTimer()) {
    connect(connectTimer_.get(), &ClockTimer::timeout, this, [this] {
        fail(HttpClientErrorKind::ConnectTimeout,
             describe(QStringLiteral("no connection within %1 ms").arg(settings_.timeouts.connect.count())));
    });
    connect(sendTimer_.get(), &ClockTimer::timeout, this, [this] {
        fail(HttpClientErrorKind::SendTimeout,
             describe(QStringLiteral("sending stalled for %1 ms").arg(settings_.timeouts.send.count())));
    });
    connect(receiveTimer_.get(), &ClockTimer::timeout, this, [this] {
        fail(HttpClientErrorKind::ReceiveTimeout,
             describe(QStringLiteral("nothing received for %1 ms").arg(settings_.timeouts.receive->count())));
    });
    if (request_.cancellation)
        connect(request_.cancellation.get(), &HttpCancellation::cancelled, this, [this] {
            fail(HttpClientErrorKind::Cancelled, describe(request_.cancellation->describe()));
        });
}

PinnedExchange::~PinnedExchange() {
    if (reply_) {
        disconnect(reply_, nullptr, this, nullptr);
        if (reply_->isRunning())
            reply_->abort();
        reply_->deleteLater();
    }
}

void PinnedExchange::start(QNetworkAccessManager& manager) {
    if (request_.cancellation && request_.cancellation->isCancelled()) {
        fail(HttpClientErrorKind::Cancelled, describe(request_.cancellation->describe()));
        return;
    }
    QNetworkRequest request(request_.url);
    for (const auto& [name, value] : request_.headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect would take the request to another endpoint than the one its pin and its recorded
    // fingerprint are about; the device API never redirects.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         static_cast<int>(settings_.idleTimeout.count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setSslConfiguration(settings_.tls);
    // The peer verify name is part of the key of Qt's connection cache: connections opened for one
    // expected identity are never handed to a request that expects another (or comes to learn).
    if (!request_.pin.isLearn())
        request.setPeerVerifyName(request_.pin.expectedFingerprint());

    if (request_.method == "GET" && request_.body.isEmpty())
        reply_ = manager.get(request);
    else if (request_.body.isEmpty())
        // Without an upload device: an empty one makes Qt report neither progress nor the sent request,
        // and the request would wait for its reply under the send time-out.
        reply_ = manager.sendCustomRequest(request, request_.method);
    else
        reply_ = manager.sendCustomRequest(request, request_.method, request_.body);

    connect(reply_, &QNetworkReply::sslErrors, this, &PinnedExchange::onSslErrors);
    connect(reply_, &QNetworkReply::encrypted, this, [this] {
        if (phase_ == Phase::Connecting)
            enterSending();
    });
    // Qt reports the request as sent once its head is out, so a body is done only when all of it is.
    connect(reply_, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (phase_ == Phase::Connecting && sent > 0)
            enterSending();
        if (phase_ != Phase::Sending)
            return;
        if (total > 0 && sent >= total)
            enterReceiving();
        else
            sendTimer_->start(settings_.timeouts.send);
    });
    connect(reply_, &QNetworkReply::requestSent, this, [this] {
        // On a kept-alive connection this is the first sign that the connection is ready.
        if (phase_ == Phase::Connecting)
            enterSending();
        if (phase_ == Phase::Sending && request_.body.isEmpty())
            enterReceiving();
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, &PinnedExchange::onMetaDataChanged);
    connect(reply_, &QNetworkReply::readyRead, this, &PinnedExchange::restartReceiveTimer);
    connect(reply_, &QNetworkReply::downloadProgress, this, &PinnedExchange::onDownloadProgress);
    connect(reply_, &QNetworkReply::finished, this, &PinnedExchange::onFinished);
    connectTimer_->start(settings_.timeouts.connect);
}

void PinnedExchange::fail(HttpClientErrorKind kind, const QString& message,
                          std::optional<QString> refusedFingerprint) {
    if (phase_ == Phase::Ended)
        return;
    error_.emplace(kind, message, std::move(refusedFingerprint));
    if (reply_) {
        disconnect(reply_, nullptr, this, nullptr);
        if (reply_->isRunning())
            reply_->abort();
    }
    end();
}

HttpResponse PinnedExchange::takeResponse() {
    if (error_)
        throw *error_;
    if (!response_)
        throw HttpClientError(HttpClientErrorKind::Cancelled,
                              describe(QStringLiteral("ended without a reply")));
    return std::move(*response_);
}

void PinnedExchange::enterSending() {
    connectTimer_->stop();
    phase_ = Phase::Sending;
    sendTimer_->start(settings_.timeouts.send);
}

void PinnedExchange::enterReceiving() {
    connectTimer_->stop();
    sendTimer_->stop();
    phase_ = Phase::Receiving;
    restartReceiveTimer();
}

void PinnedExchange::restartReceiveTimer() {
    if (phase_ == Phase::Connecting || phase_ == Phase::Sending) {
        enterReceiving();
        return;
    }
    if (phase_ == Phase::Receiving && settings_.timeouts.receive)
        receiveTimer_->start(*settings_.timeouts.receive);
}

void PinnedExchange::onSslErrors(const QList<QSslError>& errors) {
    // No authority is trusted, so every handshake lands here; the fingerprint alone decides.
    const QString fingerprint = presentedFingerprint(errors);
    if (acceptsPeer(fingerprint)) {
        reply_->ignoreSslErrors();
        return;
    }
    // Not ignoring the errors makes Qt abort the handshake before a byte of the request is written.
    refusedFingerprint_ = fingerprint;
}

void PinnedExchange::onMetaDataChanged() {
    // The reply may have come over a kept-alive connection that no handshake of this request checked.
    const QString fingerprint = presentedFingerprint();
    if (!acceptsPeer(fingerprint)) {
        fail(HttpClientErrorKind::Handshake,
             describe(QStringLiteral("the peer's certificate is not the expected one")), fingerprint);
        return;
    }
    const QVariant announced = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && exceedsBodyLimit(announced.toLongLong()))
        return;
    restartReceiveTimer();
}

void PinnedExchange::onDownloadProgress(qint64 received, qint64 total) {
    if (exceedsBodyLimit(received) || exceedsBodyLimit(total))
        return;
    restartReceiveTimer();
}

bool PinnedExchange::exceedsBodyLimit(qint64 length) {
    if (!request_.maxBodyBytes || length <= *request_.maxBodyBytes)
        return false;
    // Aborted here, so the rest of the body is never read into memory.
    fail(HttpClientErrorKind::BodyTooLarge,
         describe(QStringLiteral("the body is larger than %1 bytes").arg(*request_.maxBodyBytes)));
    return true;
}

void PinnedExchange::onFinished() {
    if (phase_ == Phase::Ended)
        return;
    const QNetworkReply::NetworkError error = reply_->error();
    if (refusedFingerprint_) {
        fail(HttpClientErrorKind::Handshake,
             describe(QStringLiteral("the peer's certificate is not the expected one")), refusedFingerprint_);
        return;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || !isStatusError(error)) {
        fail(kindOf(error), describe(reply_->errorString()));
        return;
    }
    const QString fingerprint = presentedFingerprint();
    if (!acceptsPeer(fingerprint)) {
        fail(HttpClientErrorKind::Handshake,
             describe(QStringLiteral("the peer's certificate is not the expected one")), fingerprint);
        return;
    }
    if (exceedsBodyLimit(reply_->bytesAvailable()))
        return;
    HttpResponse response;
    response.status = status.toInt();
    response.headers = reply_->rawHeaderPairs();
    response.body = reply_->readAll();
    response.peerFingerprint = fingerprint;
    response_ = std::move(response);
    end();
}

QString PinnedExchange::presentedFingerprint(const QList<QSslError>& errors) const {
    QSslCertificate certificate = reply_ ? reply_->sslConfiguration().peerCertificate() : QSslCertificate();
    for (qsizetype i = 0; certificate.isNull() && i < errors.size(); ++i)
        certificate = errors[i].certificate();
    return fingerprintOf(certificate);
}

bool PinnedExchange::acceptsPeer(const QString& fingerprint) {
    return peerPinAccepts(request_.pin, fingerprint, host_, port_, *cache_);
}

void PinnedExchange::end() {
    phase_ = Phase::Ended;
    connectTimer_->stop();
    sendTimer_->stop();
    receiveTimer_->stop();
    // Resumes the awaiting coroutine at once; nothing here may be touched afterwards.
    done_.complete();
}

QString PinnedExchange::describe(const QString& what) const {
    return QString::fromLatin1(request_.method) + QLatin1Char(' ') +
           request_.url.toString(QUrl::RemoveQuery) + QStringLiteral(": ") + what;
}

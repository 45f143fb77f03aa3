#include "network/server/HttpConnection.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/logging/PeerTextForLog.h"
#include "network/server/HttpResponder.h"

#include <QCryptographicHash>
#include <QMetaObject>
#include <algorithm>

namespace {

constexpr qint64 readChunkBytes = 64 * 1024;
// Requests that wait behind the one being answered stay in the socket; past this much Qt stops reading
// and TCP holds the peer back.
constexpr qint64 socketReadBufferBytes = 256 * 1024;
// After an early answer, at most this much of the unread body is read and dropped before closing.
constexpr std::int64_t maxDrainBytes = 1024 * 1024;
// Answers go out in pieces while little is queued in the socket, so a large body never sits in the TLS
// and socket buffers whole (fresh megabytes per answer cost more than the encryption). A piece is four
// TLS records: fewer, larger pieces mean fewer turns of the event loop per answer, and the buffers they
// pass through stay small enough to be reused from one piece to the next. At most one piece waits in the
// socket per connection: with many busy connections a deeper queue makes one turn of the event loop copy
// megabytes, and the small requests of a running show (health, commands) would wait behind them.
constexpr qint64 outputChunkBytes = 64 * 1024;
constexpr qint64 outputHighWaterBytes = 64 * 1024;
// Parts of an answer at least this long are handed to the socket as slices of the answer rather than
// copied into a piece of their own.
constexpr qint64 outputSliceBytes = 16 * 1024;

// Bytes [offset, offset + length) of `whole`, sharing its memory and keeping it alive: the socket then
// holds the slice without copying it. Such a slice has no terminating zero of its own; the socket reads
// it by its length only.
QByteArray sharedSlice(QByteArray whole, qsizetype offset, qsizetype length) {
    if (offset == 0 && length == whole.size())
        return whole;
    QByteArray::DataPointer shared = std::move(whole.data_ptr());
    shared.setBegin(shared.data() + offset);
    shared.size = length;
    return QByteArray(std::move(shared));
}

HttpConnection* connectionOf(http_parser* parser) {
    return static_cast<HttpConnection*>(parser->data);
}

QCoro::Task<> answerRequest(RouteHandler handler, ServerRequest request, HttpResponder responder) {
    std::optional<ServerResponse> response;
    try {
        response = co_await handler(std::move(request));
    } catch (...) {
        // The error may quote what the peer sent.
        Logger(QStringLiteral("Server"))
            .log(LogLevel::Info, QStringLiteral("Error thrown by handler."),
                 peerTextForLog(describeCurrentException(), peerLineLogChars));
    }
    responder.send(response ? *response
                            : ServerResponse::plainText(500, QStringLiteral("Internal Server Error")));
}

QByteArray reasonPhrase(int status) {
    const char* reason = http_status_str(static_cast<http_status>(status));
    if (!reason || reason[0] == '<')
        return "Unknown";
    return reason;
}

} // namespace

HttpConnection::HttpConnection(QSslSocket* socket, std::shared_ptr<const HttpRouter> router, Clock& clock,
                               HttpServerLimits limits, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , router_(std::move(router))
    , limits_(limits)
    , idleTimer_(clock.createTimer(this))
    , requestTimer_(clock.createTimer(this)) {
    socket_->setParent(this);
    socket_->setReadBufferSize(socketReadBufferBytes);
    // Answers are written whole; the last segment of one must not wait for the peer's delayed ACK.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    remoteAddress_ = socket_->peerAddress().toString();
    const QSslCertificate clientCertificate = socket_->peerCertificate();
    if (!clientCertificate.isNull())
        clientFingerprint_ = QString::fromLatin1(clientCertificate.digest(QCryptographicHash::Sha1).toHex());
    http_parser_init(&parser_, HTTP_REQUEST);
    parser_.data = this;
    connect(socket_, &QSslSocket::readyRead, this, &HttpConnection::feed);
    connect(socket_, &QSslSocket::disconnected, this, &HttpConnection::onDisconnected);
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, &HttpConnection::onOutputProgress);
    connect(idleTimer_.get(), &ClockTimer::timeout, this, &HttpConnection::onIdleTimeout);
    connect(requestTimer_.get(), &ClockTimer::timeout, this, &HttpConnection::onRequestDeadline);
}

HttpConnection::~HttpConnection() {
    // Queued wake-ups die with this object; whoever still waits learns here that the peer is gone.
    phase_ = Phase::Closed;
    if (body_)
        body_->fail(QStringLiteral("the connection closed"));
    wakeWaiters();
}

const http_parser_settings& HttpConnection::parserSettings() {
    static const http_parser_settings settings = [] {
        http_parser_settings s;
        http_parser_settings_init(&s);
        s.on_message_begin = &HttpConnection::onMessageBegin;
        s.on_url = &HttpConnection::onUrl;
        s.on_header_field = &HttpConnection::onHeaderField;
        s.on_header_value = &HttpConnection::onHeaderValue;
        s.on_headers_complete = &HttpConnection::onHeadersComplete;
        s.on_body = &HttpConnection::onBody;
        s.on_message_complete = &HttpConnection::onMessageComplete;
        return s;
    }();
    return settings;
}

void HttpConnection::start() {
    idleTimer_->start(limits_.idleTimeout);
    feed();
}

void HttpConnection::abort() {
    if (phase_ == Phase::Closed)
        return;
    finish(QStringLiteral("the server closed the connection"));
    socket_->abort();
}

bool HttpConnection::isIdle() const {
    return phase_ == Phase::Idle && pendingOffset_ >= pending_.size() && queuedAnswerBytes() == 0;
}

bool HttpConnection::isExchangeOpen(std::uint64_t exchange) const {
    return exchange == exchange_ && !answered_ && phase_ != Phase::Closing && phase_ != Phase::Closed &&
           phase_ != Phase::Draining;
}

qint64 HttpConnection::queuedAnswerBytes() const {
    return outputBytes_ + socket_->bytesToWrite() + socket_->encryptedBytesToWrite();
}

bool HttpConnection::heldLargeBuffers() const {
    return mostQueuedAnswerBytes_ >= outputHighWaterBytes;
}

// The parser's callbacks only record what they see; everything that may run route code happens in
// feed(), after the parser has returned.

int HttpConnection::onMessageBegin(http_parser* parser) {
    HttpConnection* self = connectionOf(parser);
    if (self->phase_ == Phase::Idle)
        self->phase_ = Phase::Receiving;
    self->url_.clear();
    self->headerField_.clear();
    self->headerValue_.clear();
    self->lastWasValue_ = false;
    self->headerBytes_ = 0;
    self->headerTooLarge_ = false;
    self->headers_.clear();
    return 0;
}

bool HttpConnection::countHeaderBytes(size_t length) {
    headerBytes_ += static_cast<std::int64_t>(length);
    if (headerBytes_ <= limits_.maxHeaderBytes)
        return true;
    headerTooLarge_ = true;
    return false;
}

int HttpConnection::onUrl(http_parser* parser, const char* data, size_t length) {
    HttpConnection* self = connectionOf(parser);
    self->url_.append(data, static_cast<qsizetype>(length));
    return self->countHeaderBytes(length) ? 0 : 1;
}

int HttpConnection::onHeaderField(http_parser* parser, const char* data, size_t length) {
    HttpConnection* self = connectionOf(parser);
    if (self->lastWasValue_) {
        self->headers_.append({self->headerField_.toLower(), self->headerValue_});
        self->headerField_.clear();
        self->headerValue_.clear();
        self->lastWasValue_ = false;
    }
    self->headerField_.append(data, static_cast<qsizetype>(length));
    return self->countHeaderBytes(length) ? 0 : 1;
}

int HttpConnection::onHeaderValue(http_parser* parser, const char* data, size_t length) {
    HttpConnection* self = connectionOf(parser);
    self->headerValue_.append(data, static_cast<qsizetype>(length));
    self->lastWasValue_ = true;
    return self->countHeaderBytes(length) ? 0 : 1;
}

int HttpConnection::onHeadersComplete(http_parser* parser) {
    HttpConnection* self = connectionOf(parser);
    if (self->lastWasValue_ || !self->headerField_.isEmpty())
        self->headers_.append({self->headerField_.toLower(), self->headerValue_});
    self->headerField_.clear();
    self->headerValue_.clear();
    self->lastWasValue_ = false;
    if (self->phase_ == Phase::Draining)
        return 0;
    // http-parser reads a request line without a version as HTTP/0.9 and takes any other digits.
    const bool speaksHttp1 = parser->http_major == 1 && (parser->http_minor == 0 || parser->http_minor == 1);
    if (!speaksHttp1) {
        self->headRefusal_ = parser->http_major == 0 && parser->http_minor == 9 ? 400 : 505;
        http_parser_pause(parser, 1);
        return 0;
    }
    if (!self->speaksTransferCodings()) {
        self->headRefusal_ = 501;
        http_parser_pause(parser, 1);
        return 0;
    }
    self->keepAlive_ = http_should_keep_alive(parser) != 0;
    self->http10_ = parser->http_major == 1 && parser->http_minor == 0;
    std::optional<std::uint64_t> declared;
    if (parser->flags & F_CONTENTLENGTH)
        declared = parser->content_length;
    self->body_ = std::make_shared<RequestBody>(declared, maxRequestBodyBytes);
    self->requestReady_ = true;
    // With a body to come, the route starts now and reads the body as it streams in.
    if ((parser->flags & F_CHUNKED) || (declared && *declared > 0)) {
        self->requestTimer_->start(self->limits_.requestBodyTimeout);
        http_parser_pause(parser, 1);
    }
    return 0;
}

bool HttpConnection::speaksTransferCodings() const {
    // Chunked is the only coding this server reads; a body in any other would be taken for plain bytes.
    for (const auto& [name, value] : headers_) {
        if (name != "transfer-encoding")
            continue;
        for (const QByteArray& coding : value.split(','))
            if (coding.trimmed().toLower() != "chunked")
                return false;
    }
    return true;
}

int HttpConnection::onBody(http_parser* parser, const char* data, size_t length) {
    HttpConnection* self = connectionOf(parser);
    if (self->phase_ == Phase::Draining) {
        self->drainedBytes_ += static_cast<std::int64_t>(length);
        return 0;
    }
    if (self->body_)
        self->body_->append(data, length);
    return 0;
}

int HttpConnection::onMessageComplete(http_parser* parser) {
    HttpConnection* self = connectionOf(parser);
    if (self->phase_ == Phase::Draining) {
        self->drained_ = true;
    } else {
        if (self->body_)
            self->body_->finish();
        self->phase_ = Phase::Received;
        self->idleTimer_->stop();
        self->requestTimer_->stop();
    }
    // Whatever follows belongs to the next request, which waits until this one is answered.
    http_parser_pause(parser, 1);
    return 0;
}

void HttpConnection::scheduleFeed() {
    if (feedScheduled_)
        return;
    feedScheduled_ = true;
    QMetaObject::invokeMethod(this, &HttpConnection::feed, Qt::QueuedConnection);
}

void HttpConnection::feed() {
    feedScheduled_ = false;
    if (feeding_)
        return;
    feeding_ = true;
    while (phase_ == Phase::Idle || phase_ == Phase::Receiving || phase_ == Phase::Draining) {
        // Between requests, the next one waits while the peer leaves too many answers unread.
        if (phase_ == Phase::Idle && isOutputBacklogFull()) {
            heldBackByOutput_ = true;
            break;
        }
        if (pendingOffset_ >= pending_.size()) {
            // Only what is there: a read of a whole chunk for a request of a few hundred bytes would
            // allocate and free a fresh chunk each time, and the heap would be trimmed and grown again.
            const qint64 available = socket_->bytesAvailable();
            if (available <= 0)
                break;
            pending_ = socket_->read(std::min(available, readChunkBytes));
            pendingOffset_ = 0;
            if (pending_.isEmpty())
                break;
            idleTimer_->start(limits_.idleTimeout);
        }
        // A request's head has its deadline from its first byte on (blank lines before it included).
        if (phase_ == Phase::Idle && !requestTimer_->isActive())
            requestTimer_->start(limits_.requestHeadTimeout);
        http_parser_pause(&parser_, 0);
        const auto available = static_cast<size_t>(pending_.size() - pendingOffset_);
        const size_t parsed = http_parser_execute(&parser_, &parserSettings(),
                                                  pending_.constData() + pendingOffset_, available);
        pendingOffset_ += static_cast<qsizetype>(parsed);
        const auto error = static_cast<http_errno>(HTTP_PARSER_ERRNO(&parser_));
        if (error != HPE_OK && error != HPE_PAUSED) {
            answerMalformed(error);
            break;
        }
        if (headRefusal_ != 0) {
            refuse(headRefusal_, QString::fromLatin1(reasonPhrase(headRefusal_)));
            break;
        }
        if (phase_ == Phase::Draining) {
            if (drained_ || drainedBytes_ > maxDrainBytes)
                closeGracefully();
            continue;
        }
        if (requestReady_) {
            requestReady_ = false;
            dispatch();
        }
        if (body_)
            body_->publish();
    }
    feeding_ = false;
    // A refusal may have failed the body of a route that reads it.
    if (body_)
        body_->publish();
}

void HttpConnection::dispatch() {
    const std::uint64_t exchange = ++exchange_;
    answered_ = false;
    const HttpResponder responder(this, exchange);

    http_parser_url url;
    http_parser_url_init(&url);
    const bool isConnect = parser_.method == HTTP_CONNECT;
    if (http_parser_parse_url(url_.constData(), static_cast<size_t>(url_.size()), isConnect ? 1 : 0, &url) !=
            0 ||
        !(url.field_set & (1 << UF_PATH))) {
        responder.send(ServerResponse::plainText(400, QStringLiteral("Bad Request")));
        return;
    }
    const QByteArray rawPath = url_.mid(url.field_data[UF_PATH].off, url.field_data[UF_PATH].len);
    ServerRequest request;
    request.method = http_method_str(static_cast<http_method>(parser_.method));
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    if (url.field_set & (1 << UF_QUERY))
        request.query = QUrlQuery(
            QString::fromUtf8(url_.mid(url.field_data[UF_QUERY].off, url.field_data[UF_QUERY].len)));
    request.headers = headers_;
    request.remoteAddress = remoteAddress_;
    request.clientFingerprint = clientFingerprint_;
    request.body = body_;
    request.disconnected = disconnected_;

    std::optional<HttpRouter::Match> match = router_->match(request.method, rawPath);
    if (!match) {
        responder.send(ServerResponse::plainText(404, QStringLiteral("Route not found")));
        return;
    }
    request.pathParameters = std::move(match->parameters);
    runGuarded(answerRequest(std::move(match->handler), std::move(request), responder),
               Logger(QStringLiteral("Server")), QStringLiteral("Could not answer a request"));
}

void HttpConnection::answerMalformed(http_errno error) {
    if (body_)
        body_->fail(QStringLiteral("malformed request: ") +
                    QString::fromLatin1(http_errno_description(error)));
    // Answered early, the rest of the body was being dropped: that answer was the last word.
    if (phase_ == Phase::Draining) {
        closeGracefully();
        return;
    }
    // A malformed chunk comes while a route reads the body; the server answers for it.
    if (headerTooLarge_)
        refuse(431, QStringLiteral("Request Header Fields Too Large"));
    else
        refuse(400, QStringLiteral("Bad Request"));
}

void HttpConnection::refuse(int status, const QString& text) {
    answered_ = true;
    requestTimer_->stop();
    enqueueAnswer(ServerResponse::plainText(status, text), true);
    closeGracefully();
}

void HttpConnection::respond(std::uint64_t exchange, const ServerResponse& response) {
    if (!isExchangeOpen(exchange))
        return;
    answered_ = true;
    const bool requestComplete = phase_ == Phase::Received;
    // A refused body may have been cut short on the client's side as well; start afresh.
    const bool closeAfter = !requestComplete || !keepAlive_ || response.status == 413;
    enqueueAnswer(response, closeAfter);
    if (!requestComplete) {
        // The rest of the body is read and dropped; the connection closes once it is in.
        phase_ = Phase::Draining;
        drained_ = false;
        drainedBytes_ = 0;
        idleTimer_->start(limits_.idleTimeout);
        scheduleFeed();
        return;
    }
    if (closeAfter) {
        closeGracefully();
        return;
    }
    phase_ = Phase::Idle;
    body_.reset();
    idleTimer_->start(limits_.idleTimeout);
    scheduleFeed();
}

QByteArray HttpConnection::serializeHead(const ServerResponse& response, bool closeAfter) const {
    QByteArray head;
    head.reserve(256);
    head += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "content-type: " + response.contentType + "\r\n";
    head += "content-length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (closeAfter)
        head += "connection: close\r\n";
    else if (http10_)
        head += "connection: keep-alive\r\n";
    head += "\r\n";
    return head;
}

void HttpConnection::closeGracefully() {
    if (phase_ == Phase::Closing || phase_ == Phase::Closed)
        return;
    phase_ = Phase::Closing;
    // A peer that never takes the last answer is dropped after the idle time-out.
    idleTimer_->start(limits_.idleTimeout);
    if (output_.empty())
        socket_->disconnectFromHost();
}

void HttpConnection::enqueueAnswer(const ServerResponse& response, bool closeAfter) {
    enqueue(serializeHead(response, closeAfter), response.body.isEmpty());
    enqueue(response.body, true);
}

void HttpConnection::enqueue(QByteArray bytes, bool endsAnswer) {
    if (bytes.isEmpty())
        return;
    outputBytes_ += bytes.size();
    if (endsAnswer)
        ++outputAnswers_;
    output_.push_back(OutputPiece{std::move(bytes), endsAnswer});
    mostQueuedAnswerBytes_ = std::max(mostQueuedAnswerBytes_, queuedAnswerBytes());
    pumpOutput();
}

bool HttpConnection::isOutputBacklogFull() const {
    return outputAnswers_ >= limits_.maxQueuedAnswers || queuedAnswerBytes() >= limits_.maxQueuedAnswerBytes;
}

void HttpConnection::pumpOutput() {
    if (phase_ == Phase::Closed)
        return;
    while (!output_.empty() &&
           socket_->bytesToWrite() + socket_->encryptedBytesToWrite() < outputHighWaterBytes) {
        // One piece of up to a chunk. A large part of an answer goes as a slice of the answer's own
        // memory, which the socket keeps a share of until it is encrypted: no copy. Small parts are
        // gathered across answers, so that a head and a small body go out in one TLS record.
        QByteArray piece;
        while (!output_.empty() && piece.size() < outputChunkBytes) {
            const OutputPiece& front = output_.front();
            const qsizetype remaining = front.bytes.size() - outputOffset_;
            const qsizetype length = std::min<qsizetype>(outputChunkBytes - piece.size(), remaining);
            const bool large = length >= outputSliceBytes;
            if (large && !piece.isEmpty())
                break;
            if (piece.isEmpty() && (large || length == front.bytes.size()))
                piece = sharedSlice(front.bytes, outputOffset_, length);
            else
                piece.append(front.bytes.constData() + outputOffset_, length);
            outputOffset_ += length;
            outputBytes_ -= length;
            if (outputOffset_ == front.bytes.size()) {
                if (front.endsAnswer)
                    --outputAnswers_;
                output_.pop_front();
                outputOffset_ = 0;
            }
            if (large)
                break;
        }
        socket_->write(piece);
    }
    if (output_.empty() && phase_ == Phase::Closing)
        socket_->disconnectFromHost();
}

void HttpConnection::onOutputProgress() {
    // A peer that is still taking a long answer is not silent.
    if (!output_.empty() && idleTimer_->isActive())
        idleTimer_->start(limits_.idleTimeout);
    pumpOutput();
    if (heldBackByOutput_ && !isOutputBacklogFull()) {
        heldBackByOutput_ = false;
        scheduleFeed();
    }
}

void HttpConnection::onIdleTimeout() {
    switch (phase_) {
    case Phase::Idle:
        closeGracefully();
        break;
    case Phase::Receiving:
    case Phase::Draining:
    case Phase::Closing:
        finish(QStringLiteral("the connection timed out"));
        socket_->abort();
        break;
    case Phase::Received:
    case Phase::Closed:
        break;
    }
}

void HttpConnection::onRequestDeadline() {
    switch (phase_) {
    case Phase::Idle:
        // Only blank lines came: there is no request to answer.
        closeGracefully();
        break;
    case Phase::Receiving:
        refuse(408, QStringLiteral("Request Timeout"));
        if (body_) {
            body_->fail(QStringLiteral("the request timed out"));
            body_->publish();
        }
        break;
    case Phase::Draining:
        // The answer is out already; the rest of the body is not waited for.
        closeGracefully();
        break;
    case Phase::Received:
    case Phase::Closing:
    case Phase::Closed:
        break;
    }
}

void HttpConnection::onDisconnected() {
    finish(QStringLiteral("the peer closed the connection"));
}

void HttpConnection::finish(const QString& reason) {
    if (phase_ == Phase::Closed)
        return;
    phase_ = Phase::Closed;
    idleTimer_->stop();
    requestTimer_->stop();
    if (body_)
        body_->fail(reason);
    // Waiters run their own code; they start on the next turn of the event loop, never inside ours.
    QMetaObject::invokeMethod(
        this,
        [this] {
            wakeWaiters();
            emit finished();
        },
        Qt::QueuedConnection);
}

void HttpConnection::wakeWaiters() {
    if (body_)
        body_->publish();
    std::shared_ptr<Completion> disconnected = disconnected_;
    disconnected->complete();
}

#pragma once

#include "core/async/Clock.h"
#include "core/async/Completion.h"
#include "network/server/HttpRouter.h"
#include "network/server/HttpServerLimits.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <QByteArray>
#include <QObject>
#include <QSslSocket>
#include <cstdint>
#include <deque>
#include <http_parser.h>
#include <memory>

// One accepted TLS connection: parses requests with http-parser, hands each to its route once its
// headers are in (the body streams on), and writes the answers in request order. Requests that arrive
// while one is being answered wait in the socket, and so do those that arrive while the peer leaves
// too many answers unread. Closes itself after "connection: close", after a 413 or any answer given
// before its request's body was read to the end (the unread bytes would otherwise be taken for the next
// request), on a malformed request, an HTTP version other than 1.0 and 1.1 or a transfer coding other
// than chunked (501), when a request's head or
// body takes longer than its deadline (408), and when the peer stays silent for the idle time-out.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QSslSocket* socket, std::shared_ptr<const HttpRouter> router, Clock& clock,
                   HttpServerLimits limits, QObject* parent = nullptr);
    ~HttpConnection() override;

    void start();
    // Drops the connection at once; pending answers go nowhere.
    void abort();

    const QString& remoteAddress() const { return remoteAddress_; }
    // Between requests with every answer written: closing it costs its peer nothing but a reconnect.
    bool isIdle() const;

    bool isExchangeOpen(std::uint64_t exchange) const;
    void respond(std::uint64_t exchange, const ServerResponse& response);

    // The bytes of answers that are not yet on the wire: queued here or in the TLS socket's buffers.
    qint64 queuedAnswerBytes() const;
    // Whether the answers queued at some time filled the socket's buffers: the heap then holds freed
    // blocks of that size once the connection has gone.
    bool heldLargeBuffers() const;

signals:
    // The connection is closed; the server lets go of it.
    void finished();

private:
    // Idle: between requests. Receiving: a request's head or body is arriving. Received: the request is
    // in, its answer is awaited. Draining: answered early, the rest of the body is read and dropped so
    // that the peer sees the answer rather than a reset. Closing: the last answer is being flushed.
    enum class Phase { Idle, Receiving, Received, Draining, Closing, Closed };

    static int onMessageBegin(http_parser* parser);
    static int onUrl(http_parser* parser, const char* data, size_t length);
    static int onHeaderField(http_parser* parser, const char* data, size_t length);
    static int onHeaderValue(http_parser* parser, const char* data, size_t length);
    static int onHeadersComplete(http_parser* parser);
    static int onBody(http_parser* parser, const char* data, size_t length);
    static int onMessageComplete(http_parser* parser);
    static const http_parser_settings& parserSettings();

    bool countHeaderBytes(size_t length);
    bool speaksTransferCodings() const;
    void feed();
    void scheduleFeed();
    void dispatch();
    void answerMalformed(http_errno error);
    // Answers with the server's own plain-text refusal and closes; a route that holds the request
    // answers nobody.
    void refuse(int status, const QString& text);
    // The status line and headers; the body goes out after them.
    QByteArray serializeHead(const ServerResponse& response, bool closeAfter) const;
    void closeGracefully();
    void enqueue(QByteArray bytes, bool endsAnswer);
    void enqueueAnswer(const ServerResponse& response, bool closeAfter);
    bool isOutputBacklogFull() const;
    void pumpOutput();
    void onOutputProgress();
    void onIdleTimeout();
    void onRequestDeadline();
    void onDisconnected();
    void finish(const QString& reason);
    void wakeWaiters();

    QSslSocket* socket_;
    std::shared_ptr<const HttpRouter> router_;
    HttpServerLimits limits_;
    std::unique_ptr<ClockTimer> idleTimer_;
    // The deadline of the request being received: first for its head, then for its body.
    std::unique_ptr<ClockTimer> requestTimer_;
    http_parser parser_{};
    QString remoteAddress_;
    std::optional<QString> clientFingerprint_;
    std::shared_ptr<Completion> disconnected_ = std::make_shared<Completion>();

    Phase phase_ = Phase::Idle;
    bool feeding_ = false;
    bool feedScheduled_ = false;
    // Reading stopped because the peer leaves too many answers unread; output progress resumes it.
    bool heldBackByOutput_ = false;
    QByteArray pending_;
    qsizetype pendingOffset_ = 0;
    // Answers waiting to be written, in order, a head and a body each; the first piece is written from
    // outputOffset_ on.
    struct OutputPiece {
        QByteArray bytes;
        bool endsAnswer = false;
    };
    std::deque<OutputPiece> output_;
    qsizetype outputOffset_ = 0;
    qint64 outputBytes_ = 0;
    int outputAnswers_ = 0;
    qint64 mostQueuedAnswerBytes_ = 0;

    // The request being received.
    QByteArray url_;
    QByteArray headerField_;
    QByteArray headerValue_;
    bool lastWasValue_ = false;
    std::int64_t headerBytes_ = 0;
    bool headerTooLarge_ = false;
    QList<std::pair<QByteArray, QByteArray>> headers_;
    std::shared_ptr<RequestBody> body_;
    bool requestReady_ = false;
    bool drained_ = false;
    std::int64_t drainedBytes_ = 0;
    bool keepAlive_ = false;
    bool http10_ = false;
    // Set when the head names a version or a transfer coding this server does not speak: the status of
    // the refusal.
    int headRefusal_ = 0;

    std::uint64_t exchange_ = 0;
    bool answered_ = true;
};

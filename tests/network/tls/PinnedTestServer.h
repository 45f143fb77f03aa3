#pragma once

#include "support/TestIdentity.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>

// A small HTTPS/1.1 server on 127.0.0.1 for the client tests: presents its identity, asks for the
// client's certificate, and answers, holds or ignores requests as the mode says.
// Each answer is {"connection": <n>, "request": <k>} (n counts connections from 1, k requests on it);
// a path "/status/<code>" answers with that status; "/bytes/<n>" answers n bytes with their length, and
// "/stream/<n>" n bytes without a length, written as the client takes them, and then closes.
class PinnedTestServer : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Answer, // answers every request at once, keeping the connection alive
        Hold,   // keeps every request until releaseHeld()
        Silent, // reads requests and never answers
    };

    explicit PinnedTestServer(const TestIdentity& identity, Mode mode = Mode::Answer);
    ~PinnedTestServer() override;

    quint16 port() const { return server_.serverPort(); }
    void setMode(Mode mode) { mode_ = mode; }
    void releaseHeld();

    int handshakesStarted() const { return handshakesStarted_; }
    int connectionsEncrypted() const { return connectionsEncrypted_; }
    int connectionsClosed() const { return connectionsClosed_; }
    int openConnections() const { return openConnections_; }
    int maxOpenConnections() const { return maxOpenConnections_; }
    int requestsReceived() const { return requestsReceived_; }
    qint64 applicationBytesReceived() const { return applicationBytesReceived_; }
    int heldRequests() const { return static_cast<int>(held_.size()); }
    // The head (request line and headers) and the body of the last complete request.
    const QByteArray& lastRequestHead() const { return lastRequestHead_; }
    const QByteArray& lastRequestBody() const { return lastRequestBody_; }
    // The bytes of "/stream/<n>" bodies handed to the sockets so far.
    qint64 streamedBytes() const { return streamedBytes_; }
    // The fingerprint of the client certificate of every encrypted connection, in order.
    const QStringList& clientFingerprints() const { return clientFingerprints_; }

private:
    struct Connection {
        QPointer<QSslSocket> socket;
        int number = 0;
        int requests = 0;
        QByteArray buffer;
        bool closed = false;
        qint64 streamLeft = 0;
    };
    struct HeldRequest {
        QPointer<QSslSocket> socket;
        QByteArray response;
    };

    void onHandshakeStarted(QSslSocket* socket);
    void markClosed(Connection* connection);
    void onEncrypted();
    void onReadyRead(Connection* connection);
    QByteArray answerFor(Connection& connection, const QByteArray& head);
    void pumpStream(Connection* connection);

    QSslServer server_;
    Mode mode_;
    int handshakesStarted_ = 0;
    int connectionsEncrypted_ = 0;
    int connectionsClosed_ = 0;
    int openConnections_ = 0;
    int maxOpenConnections_ = 0;
    int requestsReceived_ = 0;
    qint64 applicationBytesReceived_ = 0;
    qint64 streamedBytes_ = 0;
    QStringList clientFingerprints_;
    QByteArray lastRequestHead_;
    QByteArray lastRequestBody_;
    QList<Connection*> connections_;
    QList<HeldRequest> held_;
};

/*
 * Serves simple answers over TLS on the loopback address and counts what arrives, so a test can
 * tell which handshakes, requests and bytes got through. Each socket gets a Connection record when
 * its handshake starts; incoming data collects in that record until a whole request can be cut
 * from it, and the path decides the reply. The mode then decides whether the reply is written,
 * held until releaseHeld or dropped. Signals drive this, so the counters move as the event loop is
 * pumped.
 */
#include "PinnedTestServer.h"

#include "core/identity/CertificateFingerprint.h"
#include "support/PeerServerTls.h"

#include <QRegularExpression>
#include <stdexcept>

PinnedTestServer::PinnedTestServer(const TestIdentity& identity, Mode mode)
    : mode_(mode) {
    server_.setSslConfiguration(test::peerServerTls(identity.tls));
    connect(&server_, &QSslServer::startedEncryptionHandshake, this, &PinnedTestServer::onHandshakeStarted);
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            socket->setParent(this);
    });
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
}

PinnedTestServer::~PinnedTestServer() {
    server_.close();
    // The sockets outlive the Connection records deleted below, and a late disconnected or
    // destroyed signal would hand markClosed a dangling pointer.
    for (Connection* connection : connections_) {
        if (connection->socket)
            disconnect(connection->socket, nullptr, this, nullptr);
    }
    qDeleteAll(connections_);
}

void PinnedTestServer::releaseHeld() {
    // Emptied before writing, so requests held from here on form the next batch.
    const QList<HeldRequest> held = std::exchange(held_, {});
    for (const HeldRequest& request : held) {
        if (request.socket)
            request.socket->write(request.response);
    }
}

void PinnedTestServer::onHandshakeStarted(QSslSocket* socket) {
    // Counted from 1 and before the handshake succeeds, so a connection that the client refuses
    // still uses up a number.
    ++handshakesStarted_;
    ++openConnections_;
    maxOpenConnections_ = std::max(maxOpenConnections_, openConnections_);
    auto* connection = new Connection{socket, handshakesStarted_, 0, {}, false};
    connections_.append(connection);
    connect(socket, &QSslSocket::encrypted, this, &PinnedTestServer::onEncrypted);
    connect(socket, &QSslSocket::readyRead, this, [this, connection] { onReadyRead(connection); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, connection] { pumpStream(connection); });
    connect(socket, &QSslSocket::disconnected, this, [this, connection] { markClosed(connection); });
    connect(socket, &QObject::destroyed, this, [this, connection] { markClosed(connection); });
}

void PinnedTestServer::markClosed(Connection* connection) {
    // disconnected and destroyed can both fire for one socket; without this check it would be
    // counted as closed twice.
    if (connection->closed)
        return;
    connection->closed = true;
    ++connectionsClosed_;
    --openConnections_;
}

void PinnedTestServer::onEncrypted() {
    auto* socket = qobject_cast<QSslSocket*>(sender());
    ++connectionsEncrypted_;
    clientFingerprints_.append(fingerprintOf(socket->peerCertificate()));
}

void PinnedTestServer::onReadyRead(Connection* connection) {
    QSslSocket* socket = connection->socket;
    if (!socket)
        return;
    const QByteArray data = socket->readAll();
    applicationBytesReceived_ += data.size();
    connection->buffer += data;
    // One read may bring part of a request or several. Each pass takes one whole request off the
    // front, and what is left waits for the next readyRead.
    while (true) {
        const qsizetype headEnd = connection->buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = connection->buffer.left(headEnd);
        static const QRegularExpression lengthPattern(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
        const QRegularExpressionMatch length = lengthPattern.match(QString::fromLatin1(head));
        const qsizetype bodyLength = length.hasMatch() ? length.captured(1).toLongLong() : 0;
        // The 4 is the blank line's \r\n\r\n: a head of 100 bytes with a Content-Length of 20
        // needs 124 bytes.
        if (connection->buffer.size() < headEnd + 4 + bodyLength)
            return;
        lastRequestHead_ = head;
        lastRequestBody_ = connection->buffer.mid(headEnd + 4, bodyLength);
        connection->buffer.remove(0, headEnd + 4 + bodyLength);
        ++requestsReceived_;
        ++connection->requests;
        // Comes after the counters, which the reply reports, and before the test of streamLeft,
        // which a /stream path sets here.
        const QByteArray response = answerFor(*connection, head);
        if (mode_ == Mode::Answer && connection->streamLeft > 0) {
            socket->write(response);
            pumpStream(connection);
        } else if (mode_ == Mode::Answer)
            socket->write(response);
        else if (mode_ == Mode::Hold)
            held_.append(HeldRequest{socket, response});
    }
}

QByteArray PinnedTestServer::answerFor(Connection& connection, const QByteArray& head) {
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray path = requestLine.value(1);
    QByteArray status = "200 OK";
    // "/status/404" gives "404 Status".
    if (path.startsWith("/status/"))
        status = path.mid(8) + " Status";
    if (path.startsWith("/bytes/")) {
        const QByteArray body(path.mid(7).toLongLong(), 'x');
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    // Without a Content-Length the end of the body is marked by closing the connection, which
    // pumpStream does.
    if (path.startsWith("/stream/")) {
        connection.streamLeft = path.mid(8).toLongLong();
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    }
    const QByteArray body = "{\"connection\":" + QByteArray::number(connection.number) +
                            ",\"request\":" + QByteArray::number(connection.requests) + "}";
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

void PinnedTestServer::pumpStream(Connection* connection) {
    QSslSocket* socket = connection->socket;
    if (!socket || connection->streamLeft <= 0)
        return;
    // A little at a time, so that what the client has not taken stays here and is counted as not sent.
    constexpr qint64 chunk = 64 * 1024;
    // Stops once 256 KiB are queued and goes on when encryptedBytesWritten calls again. A stream
    // of 1,048,577 bytes goes out as 16 full chunks and one of a single byte.
    while (connection->streamLeft > 0 &&
           socket->bytesToWrite() + socket->encryptedBytesToWrite() < 4 * chunk) {
        const qint64 length = std::min(chunk, connection->streamLeft);
        socket->write(QByteArray(length, 'x'));
        connection->streamLeft -= length;
        streamedBytes_ += length;
    }
    // disconnectFromHost lets queued data go out first, so the end of the body is not lost.
    if (connection->streamLeft == 0)
        socket->disconnectFromHost();
}

#include "network/server/HttpServer.h"

#include "network/server/HttpConnection.h"
#include "network/server/HttpServerError.h"
#include "network/server/ServingHeap.h"
#include "network/server/TlsListener.h"

#include <QSslConfiguration>

namespace {

// Memory that large answers passed through goes back to the system at most this often: giving back a
// heap that many such connections left behind takes milliseconds, once it grew to hundreds of megabytes
// a good part of a second.
constexpr std::chrono::milliseconds heapReturnDelay{1000};

} // namespace

HttpServer::HttpServer(std::shared_ptr<const HttpRouter> router, std::shared_ptr<Clock> clock,
                       HttpServerLimits limits, QObject* parent)
    : QObject(parent)
    , router_(std::move(router))
    , clock_(std::move(clock))
    , limits_(limits)
    , listener_(new TlsListener(this))
    , heapReturnTimer_(clock_->createTimer(this)) {
    listener_->setMaxPendingConnections(limits_.maxPendingHandshakes);
    listener_->setHandshakeTimeout(static_cast<int>(limits_.handshakeTimeout.count()));
    connect(listener_, &QSslServer::pendingConnectionAvailable, this, &HttpServer::acceptPending);
    connect(heapReturnTimer_.get(), &ClockTimer::timeout, this, &returnFreedHeapMemory);
}

HttpServer::~HttpServer() {
    close();
}

void HttpServer::listen(const QHostAddress& address, quint16 port, const TlsIdentity& identity) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.privateKey);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // Ask for the client's certificate without requiring a trusted one: peers are self-signed and are
    // told apart by the fingerprint the routes receive. No authority names are sent with the request.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    configuration.setCaCertificates({});
    listener_->setSslConfiguration(configuration);
    keepHeapForServing();
    if (!listener_->listen(address, port))
        throw HttpServerError("Could not listen on " + address.toString().toStdString() + ":" +
                              std::to_string(port) + ": " + listener_->errorString().toStdString());
}

bool HttpServer::isListening() const {
    return listener_->isListening();
}

quint16 HttpServer::port() const {
    return listener_->serverPort();
}

qint64 HttpServer::queuedAnswerBytes() const {
    qint64 total = 0;
    for (const HttpConnection* connection : connections_)
        total += connection->queuedAnswerBytes();
    return total;
}

void HttpServer::close() {
    listener_->close();
    const QSet<HttpConnection*> open = std::exchange(connections_, {});
    for (HttpConnection* connection : open) {
        connection->abort();
        connection->deleteLater();
    }
    if (!open.isEmpty())
        emit connectionCountChanged();
}

void HttpServer::acceptPending() {
    while (listener_->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(listener_->nextPendingConnection());
        if (!socket)
            continue;
        if (!listener_->isListening() || connectionCount() >= limits_.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new HttpConnection(socket, router_, *clock_, limits_, this);
        connections_.insert(connection);
        connect(connection, &HttpConnection::finished, this, [this, connection] {
            if (connections_.remove(connection))
                emit connectionCountChanged();
            if (connection->heldLargeBuffers() && !heapReturnTimer_->isActive())
                heapReturnTimer_->start(heapReturnDelay);
            connection->deleteLater();
        });
        emit connectionCountChanged();
        connection->start();
    }
}

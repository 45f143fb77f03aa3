/*
 * Accepts TLS sockets, wraps them in connections and keeps the admitted ones listed until they
 * finish, are evicted or the server closes. The listener queues sockets, acceptPending() drains
 * that queue, and admit() applies the bounds before a connection is listed and started. The list
 * is the shared state: its size is the connection count, and its order decides who is evicted.
 * Code that drops a connection takes it off the list first and deletes it through the event loop.
 */
#include "network/server/HttpServer.h"

#include "network/server/HttpConnection.h"
#include "network/server/HttpServerError.h"
#include "network/server/ServingHeap.h"
#include "network/server/TlsListener.h"
#include "network/tls/PeerCipherSuites.h"

#include <QSslConfiguration>
#include <algorithm>

namespace {

// Memory that large answers passed through goes back to the system at most this often: giving back a
// heap that many such connections left behind takes milliseconds, once it grew to hundreds of megabytes
// a good part of a second.
constexpr std::chrono::milliseconds heapReturnDelay{1000};

} // namespace

// The listener receives raw pointers to the clock and the refusal log, so both members have to be
// initialised before it.
HttpServer::HttpServer(std::shared_ptr<const HttpRouter> router, std::shared_ptr<Clock> clock,
                       HttpServerLimits limits, QObject* parent)
    : QObject(parent)
    , router_(std::move(router))
    , clock_(std::move(clock))
    , limits_(limits)
    , refusals_(*clock_)
    , listener_(new TlsListener({.clock = clock_.get(), .refusals = &refusals_}, limits_, this))
    , heapReturnTimer_(clock_->createTimer(this)) {
    listener_->setMaxPendingConnections(limits_.maxPendingHandshakes);
    listener_->setHandshakeTimeout(static_cast<int>(limits_.handshakeTimeout.count()));
    connect(listener_, &QSslServer::pendingConnectionAvailable, this, &HttpServer::acceptPending);
    connect(heapReturnTimer_.get(), &ClockTimer::timeout, this, &returnFreedHeapMemory);
}

HttpServer::~HttpServer() {
    // Runs while the members still exist, because close() uses the listener and the connection
    // list.
    close();
}

void HttpServer::listen(const QHostAddress& address, quint16 port, const TlsIdentity& identity) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.privateKey);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setCiphers(peerCipherSuites());
    // Ask for the client's certificate without requiring a trusted one: peers are self-signed and are
    // told apart by the fingerprint the routes receive. No authority names are sent with the request.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    configuration.setCaCertificates({});
    // The listener applies this configuration to the sockets it accepts, so it has to be in place
    // before the port opens.
    listener_->setSslConfiguration(configuration);
    keepHeapForServing();
    if (!listener_->listen(address, port))
        throw HttpServerError("Could not listen on " + address.toString().toStdString() + ":" +
                              std::to_string(port) + ": " + listener_->errorString().toStdString());
}

bool HttpServer::isListening() const {
    return listener_->isListening();
}

// Asked of the listener, so that after listening on port 0 this is the port the system chose.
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
    // The list is emptied before the loop. If abort() emits finished, the handler finds nothing to
    // erase and stays quiet, and the single signal below comes when the count is already 0.
    const std::vector<HttpConnection*> open = std::exchange(connections_, {});
    for (HttpConnection* connection : open) {
        connection->abort();
        connection->deleteLater();
    }
    if (!open.empty())
        emit connectionCountChanged();
}

void HttpServer::acceptPending() {
    while (listener_->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(listener_->nextPendingConnection());
        if (!socket)
            continue;
        // A socket still queued after listening stopped is dropped, and the loop goes on until the
        // queue is empty.
        if (!listener_->isListening()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new HttpConnection(socket, router_, *clock_, limits_, this);
        // The connection is not listed yet, so it does not count against its own bounds.
        if (!admit(*connection)) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        // Listed and connected before start(), so that a connection which finishes during start()
        // is still found and removed.
        connections_.push_back(connection);
        connect(connection, &HttpConnection::finished, this, [this, connection] {
            // Nothing is erased when close() or an eviction took the connection out before; those
            // signal the change themselves.
            if (std::erase(connections_, connection) > 0)
                emit connectionCountChanged();
            // A running timer is not restarted, so a steady stream of ending connections cannot
            // put the return off: two that end at 0 ms and 400 ms share the one at 1000 ms.
            if (connection->heldLargeBuffers() && !heapReturnTimer_->isActive())
                heapReturnTimer_->start(heapReturnDelay);
            connection->deleteLater();
        });
        emit connectionCountChanged();
        connection->start();
    }
}

bool HttpServer::admit(const HttpConnection& connection) {
    const QString& address = connection.remoteAddress();
    const auto sameAddress =
        std::count_if(connections_.begin(), connections_.end(),
                      [&](HttpConnection* other) { return other->remoteAddress() == address; });
    // Tested before the total, so an address at its own bound cannot evict another peer's idle
    // connection. With a bound of 32, the 32nd connection sees 31 others and passes, and the 33rd
    // sees 32 and is refused.
    if (sameAddress >= limits_.maxConnectionsPerAddress) {
        refusals_.refused(address, QStringLiteral("too many connections"));
        return false;
    }
    if (connectionCount() < limits_.maxConnections)
        return true;
    // A newcomer is more likely to be a peer that wants something now than one kept alive for later.
    const auto oldestIdle = std::find_if(connections_.begin(), connections_.end(),
                                         [](HttpConnection* other) { return other->isIdle(); });
    // The search follows the order of acceptance, so it finds the idle connection accepted longest
    // ago, which need not be the one idle longest.
    if (oldestIdle == connections_.end()) {
        refusals_.refused(address,
                          QStringLiteral("the server is busy with as many connections as it serves"));
        return false;
    }
    // The pointer is copied out first because erase() invalidates the iterator.
    HttpConnection* evicted = *oldestIdle;
    connections_.erase(oldestIdle);
    evicted->abort();
    evicted->deleteLater();
    emit connectionCountChanged();
    return true;
}

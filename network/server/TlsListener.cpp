#include "network/server/TlsListener.h"

#include <QChildEvent>
#include <QMetaObject>
#include <QSslSocket>
#include <algorithm>

TlsListener::TlsListener(Dependencies dependencies, HttpServerLimits limits, QObject* parent)
    : QSslServer(parent)
    , dependencies_(dependencies)
    , limits_(limits) {}

void TlsListener::incomingConnection(qintptr descriptor) {
    newestChild_ = nullptr;
    QSslServer::incomingConnection(descriptor);
    auto* socket = qobject_cast<QSslSocket*>(std::exchange(newestChild_, nullptr));
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QString address = socket->peerAddress().toString();
    const auto sameAddress = std::count(handshakes_.cbegin(), handshakes_.cend(), address);
    if (sameAddress >= limits_.maxHandshakesPerAddress) {
        dependencies_.refusals->refused(address, QStringLiteral("too many connections in their handshake"));
        drop(socket);
        return;
    }
    handshakes_.insert(socket, address);
    // A peer that sends nothing holds a handshake place for nothing. The timer dies with the socket.
    ClockTimer* silence = dependencies_.clock->createTimer(socket).release();
    connect(silence, &ClockTimer::timeout, this, [this, socket] { drop(socket); });
    connect(this, &QSslServer::startedEncryptionHandshake, silence, [silence, socket](QSslSocket* started) {
        if (started == socket)
            silence->stop();
    });
    silence->start(limits_.firstByteTimeout);
}

void TlsListener::drop(QSslSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

void TlsListener::childEvent(QChildEvent* event) {
    QSslServer::childEvent(event);
    if (event->type() == QEvent::ChildAdded)
        newestChild_ = event->child();
    if (event->type() != QEvent::ChildRemoved)
        return;
    // Deleted, or taken by the server once its handshake is done.
    handshakes_.remove(event->child());
    if (resumeQueued_)
        return;
    // The child is inside its destructor here, and the listener forgets its handshake in a slot of the
    // same destruction; the next turn of the event loop sees the count without it. A burst of a thousand
    // departures resumes once.
    resumeQueued_ = true;
    QMetaObject::invokeMethod(this, &TlsListener::resumeIfListening, Qt::QueuedConnection);
}

void TlsListener::resumeIfListening() {
    resumeQueued_ = false;
    if (isListening())
        resumeAccepting();
}

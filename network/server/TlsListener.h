#pragma once

#include "core/async/Clock.h"
#include "network/server/AddressRefusalLog.h"
#include "network/server/HttpServerLimits.h"

#include <QHash>
#include <QSslServer>
#include <QString>

class QSslSocket;

// The listening socket of the server: a QSslServer that bounds the handshakes of each remote address,
// drops a connection that sends nothing, and takes up accepting again whenever a connection still in its
// handshake goes.
//
// Qt 6.4's QSslServer counts the connections in their handshake against the pending-connection limit and
// stops accepting when they reach it. It starts again when a handshake times out, but not when the peer
// leaves before its handshake is done (or sends no TLS at all): those connections free their place
// without telling anyone, and a burst of them at the limit left the listener paused for good, with the
// listen queue full. Every such connection is a child of the listener until it is either deleted or
// taken by the server, so the end of each child is the moment to accept again. The listener checks the
// limit itself before every accept, so resuming when nothing was paused changes nothing.
class TlsListener : public QSslServer {
    Q_OBJECT
public:
    struct Dependencies {
        Clock* clock;
        AddressRefusalLog* refusals;
    };

    TlsListener(Dependencies dependencies, HttpServerLimits limits, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;
    void childEvent(QChildEvent* event) override;

private:
    void resumeIfListening();
    void drop(QSslSocket* socket);

    Dependencies dependencies_;
    HttpServerLimits limits_;
    bool resumeQueued_ = false;
    // The socket QSslServer created last: it is made a child of the listener as it is constructed.
    QObject* newestChild_ = nullptr;
    // The remote address of every connection in its handshake.
    QHash<QObject*, QString> handshakes_;
};

#pragma once

#include <QSslServer>

// The listening socket of the server: a QSslServer that takes up accepting again whenever a connection
// still in its handshake goes.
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
    using QSslServer::QSslServer;

protected:
    void childEvent(QChildEvent* event) override;

private:
    void resumeIfListening();

    bool resumeQueued_ = false;
};

/*
 * Runs a TLS server on its own thread, which blocks itself after the first handshake; the
 * constructor waits for the port, the destructor frees and joins the thread.
 */
#include "PinnedStallingServer.h"

#include "support/PeerServerTls.h"

#include <QEventLoop>
#include <QSslServer>
#include <QTimer>

PinnedStallingServer::PinnedStallingServer(const TestIdentity& identity)
    : thread_(QThread::create([this, &identity] { run(identity); })) {
    thread_->start();
    // run() reads the identity, captured by reference, only before it releases ready_, so the
    // reference need not outlive this wait.
    ready_.acquire();
}

PinnedStallingServer::~PinnedStallingServer() {
    // The flag ends the event loop; release_ frees a thread that is blocked and cannot see the
    // flag.
    stopping_ = true;
    release_.release();
    thread_->wait();
}

void PinnedStallingServer::run(const TestIdentity& identity) {
    QSslServer server;
    server.setSslConfiguration(test::peerServerTls(identity.tls));
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [this, &server] {
        while (server.nextPendingConnection()) {
            handshakeDone_ = true;
            // The event loop of this thread stops here, and with it every read from the socket.
            release_.acquire();
            return;
        }
    });
    server.listen(QHostAddress::LocalHost, 0);
    port_ = server.serverPort();
    QEventLoop loop;
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [this, &loop] {
        if (stopping_)
            loop.quit();
    });
    stopCheck.start(10);
    ready_.release();
    loop.exec();
}

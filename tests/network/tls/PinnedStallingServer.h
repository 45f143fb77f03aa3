#pragma once

#include "support/TestIdentity.h"

#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>

// A TLS server on 127.0.0.1 that completes the handshake and then stops reading for good, on a
// thread of its own that it blocks, so the client's writes really fill the socket buffers and stall.
class PinnedStallingServer {
public:
    explicit PinnedStallingServer(const TestIdentity& identity);
    ~PinnedStallingServer();

    PinnedStallingServer(const PinnedStallingServer&) = delete;
    PinnedStallingServer& operator=(const PinnedStallingServer&) = delete;

    quint16 port() const { return port_; }
    bool handshakeDone() const { return handshakeDone_; }

private:
    void run(const TestIdentity& identity);

    std::unique_ptr<QThread> thread_;
    QSemaphore ready_;
    QSemaphore release_;
    std::atomic<quint16> port_{0};
    std::atomic<bool> handshakeDone_{false};
    std::atomic<bool> stopping_{false};
};

// Runs one server on loopback against honest and hostile peers at once and reports what the honest ones
// see and what the server's process holds:
// - for 60 s, 8 kept-alive clients (wrk, from 127.0.0.1; it opens them all at once, and one host may have
//   only eight connections in their handshake) fetch the info route while a second process drops 200
//   connections a second before their TLS handshake and keeps 20 slowloris connections sending their
//   request heads one byte a second (from 127.0.0.4), a third holds 256 kept-alive TLS connections that
//   send a request every 40 s and 70 connections that never send a byte, re-opened as the server drops
//   them (from 127.0.0.2), and a fourth probes the info route as the program's own probes do, on a fresh
//   connection each time with their 2 s time-out (from 127.0.0.3); reported: every honest request
//   answered, their p99 latency, the probes' latency and failures, and the process's memory at the
//   start, during the run, at its peak and after it;
// - a burst of 1,000 connections dropped at once, then the time until a new TLS request is answered;
// - 200 peers that pipeline requests for 512 KiB answers, read none of them and leave: the process's
//   memory at its peak and after they have gone.
// The hostile peers run in a child process (this program again, with a mode argument), so that their
// sockets and buffers are not counted as the server's.

#include "core/async/SystemClock.h"
#include "core/identity/PemText.h"
#include "core/identity/SecurityContextGenerator.h"
#include "network/records/RegisterDto.h"
#include "network/server/HttpServer.h"
#include "network/server/JsonResponse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One host may have eight connections in their handshake at once, and wrk opens all of its own together.
constexpr int honestClients = 8;
// 256 connections with one request each per 40 s send about 6.4 requests a second in all, so they
// weigh on the server by being held open, not by their requests.
constexpr int keptAliveAttackers = 256;
constexpr int attackRequestSeconds = 40;
constexpr int silentAttackers = 70;
// A silent connection is opened again this long after the server dropped it: about seven a second.
constexpr int silentReopenMs = 10'000;
// Counted from the start of one probe to the start of the next: 60 s of quick probes make at most
// 240, fewer once a probe takes longer than the interval.
constexpr int probeIntervalMs = 250;
constexpr int probeTimeoutMs = 2000;
// Each peer process and wrk counts these seconds from its own start, so the peers started ahead of
// wrk also end ahead of it.
constexpr int loadSeconds = 60;
constexpr int dropsPerSecond = 200;
constexpr int slowlorisConnections = 20;
constexpr int burstConnections = 1000;
constexpr int unreadPeers = 200;
// 64 requests for 512 KiB ask for 32 MiB per peer, 6.25 GiB over 200 peers: far more than the
// sockets' buffers take, so the answers can't just drain into the network.
constexpr int unreadRequestsPerPeer = 64;
constexpr qsizetype largeAnswerBytes = 512 * 1024;

// The server's route, the peer modes and wrk's address all use this one path. The peers are this
// same program, so they can't disagree with the server about it.
const QByteArray infoPath = "/vorelt/remote/info";

const QHostAddress honestHost(QStringLiteral("127.0.0.1"));
const QHostAddress attackingHost(QStringLiteral("127.0.0.2"));
const QHostAddress probingHost(QStringLiteral("127.0.0.3"));
const QHostAddress hostileHost(QStringLiteral("127.0.0.4"));

// ---- the hostile peers, in the child process --------------------------------------------------------

QByteArray getRequest(const QByteArray& path) {
    // HTTP/1.1 without a connection header keeps the connection open, so the same bytes can be
    // sent again later or several times in a row. The blank line ends the request, as a GET has no
    // body.
    return "GET " + path + " HTTP/1.1\r\nhost: 127.0.0.1\r\n\r\n";
}

// The socket is not connected yet: callers attach their handlers first. With a null parent the
// caller owns it and has to delete it.
QSslSocket* tlsSocket(QObject* parent, const QHostAddress& from = hostileHost) {
    auto* socket = new QSslSocket(parent);
    // The server's certificate is generated for this run, so no authority known to the client
    // vouches for it and a verified handshake would fail.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // Binding has to come before connecting, as it sets the source address the server sees; the
    // port is left to the system.
    socket->bind(from);
    return socket;
}

// Takes all bytes received so far, from the start of one answer. With the head's end at 96 the
// body begins at 100, so "content-length: 20" needs 120 bytes. Asking for the head's end as well
// keeps a length cut off in mid-number from counting. The header is matched in lower case only,
// and an answer without it is never whole.
bool isWholeAnswer(const QByteArray& received) {
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("content-length: (\\d+)")).match(QString::fromLatin1(received));
    return headEnd >= 0 && length.hasMatch() && received.size() >= headEnd + 4 + length.captured(1).toInt();
}

// Connections that leave before their handshake, at a steady rate: each tick opens those that are due.
class Dropper : public QObject {
public:
    // Connections are made and dropped from the event loop, so nothing happens until the caller
    // runs one.
    Dropper(quint16 port, QObject* parent)
        : QObject(parent)
        , port_(port) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            // The number due follows from the time passed, not from the number of ticks: a tick on
            // time opens 2, one that comes 50 ms late opens 10, so the rate holds when the process
            // is slow.
            while (opened_ < since_.elapsed() * dropsPerSecond / 1000)
                dropOne();
        });
        since_.start();
        timer_.start(10);
    }
    void stop() { timer_.stop(); }
    int dropped() const { return dropped_; }

private:
    // Counted as opened before its outcome is known, so a failed connection is not tried again;
    // only those that did connect count as dropped.
    void dropOne() {
        ++opened_;
        auto* socket = new QTcpSocket(this);
        socket->bind(hostileHost);
        // TCP is connected here and no TLS byte has been sent. The socket is deleted later because
        // this runs inside its own signal.
        connect(socket, &QTcpSocket::connected, socket, [this, socket] {
            ++dropped_;
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
        socket->connectToHost(QHostAddress::LocalHost, port_);
    }

    quint16 port_;
    QTimer timer_;
    QElapsedTimer since_;
    // Connections begun since the start; `dropped_` stays behind it by those still connecting or
    // failed.
    qint64 opened_ = 0;
    int dropped_ = 0;
};

// One connection that sends a request head one byte a second, and starts again when the server closes it.
class Slowloris : public QObject {
public:
    Slowloris(quint16 port, QObject* parent)
        : QObject(parent)
        , port_(port) {
        // The tick is connected once and outlives the sockets: each connection starts it after its
        // handshake and stops it at its close.
        connect(&tick_, &QTimer::timeout, this, &Slowloris::sendByte);
        open();
    }
    void stop() {
        // Set before the abort, which reports the disconnection at once: onClosed would otherwise
        // count it as the server's doing and open another connection.
        stopped_ = true;
        tick_.stop();
        if (socket_)
            socket_->abort();
    }
    int closedByServer() const { return closedByServer_; }
    int answered408() const { return answered408_; }

private:
    // Everything that belongs to one connection starts over here, so a reopened one sends its head
    // from the first byte; the two counters run on across connections.
    void open() {
        sent_ = 0;
        received_.clear();
        socket_ = tlsSocket(this);
        // The first byte leaves a second after the handshake, so the server's wait for a request
        // head is what gets tested, not its wait for the handshake.
        connect(socket_, &QSslSocket::encrypted, this, [this] { tick_.start(1000); });
        connect(socket_, &QSslSocket::readyRead, this, [this] { received_ += socket_->readAll(); });
        connect(socket_, &QSslSocket::disconnected, this, &Slowloris::onClosed);
        socket_->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port_);
    }
    void sendByte() {
        // Ends inside a header's value, with no blank line, so the request never becomes complete.
        // Its 59 bytes take 59 ticks; from then on each tick makes the value one "a" longer.
        static const QByteArray head = "GET " + infoPath + " HTTP/1.1\r\nhost: 127.0.0.1\r\nx-slow: ";
        socket_->write(sent_ < head.size() ? head.mid(sent_, 1) : QByteArray("a"));
        ++sent_;
    }
    // Reached for the server's closes and for the abort in stop(); only the former are counted and
    // followed by a new connection.
    void onClosed() {
        tick_.stop();
        if (stopped_)
            return;
        ++closedByServer_;
        // Looked at before the reopening, which clears what was received. 408 is the status for a
        // request that took too long to arrive.
        if (received_.startsWith("HTTP/1.1 408"))
            ++answered408_;
        socket_->deleteLater();
        QTimer::singleShot(100, this, &Slowloris::open);
    }

    quint16 port_;
    QSslSocket* socket_ = nullptr;
    QTimer tick_;
    QByteArray received_;
    qsizetype sent_ = 0;
    bool stopped_ = false;
    int closedByServer_ = 0;
    int answered408_ = 0;
};

// One host's attack: kept-alive TLS connections that each send a request every 40 s, and plain
// connections that never send a byte, each opened again some time after the server drops it.
class AddressAttack : public QObject {
public:
    // Opens all 326 connections in one go, before the event loop has had a turn, so the server
    // meets them as a single rush from one host.
    AddressAttack(quint16 port, QObject* parent)
        : QObject(parent)
        , port_(port) {
        for (int index = 0; index < keptAliveAttackers; ++index)
            openKeptAlive(index);
        for (int index = 0; index < silentAttackers; ++index)
            openSilent();
    }
    void stop() {
        // Has to precede the aborts: their disconnections would otherwise be counted as the
        // server's and would schedule new silent connections.
        stopped_ = true;
        for (QAbstractSocket* socket : findChildren<QAbstractSocket*>())
            socket->abort();
    }
    int keptAliveAnswers() const { return keptAliveAnswers_; }
    int keptAliveRefused() const { return keptAliveRefused_; }
    int silentDropped() const { return silentDropped_; }

private:
    // The timer is the socket's child and the sending handlers have the socket as their context,
    // so both end with it and no request is written to a deleted socket.
    void openKeptAlive(int index) {
        QSslSocket* socket = tlsSocket(this, attackingHost);
        auto* tick = new QTimer(socket);
        connect(tick, &QTimer::timeout, socket, [socket] { socket->write(getRequest(infoPath)); });
        connect(socket, &QSslSocket::encrypted, socket, [socket, tick, index] {
            socket->write(getRequest(infoPath));
            // Spread over the interval, about six requests a second from all of them.
            tick->start(attackRequestSeconds * 1000 + index % 100);
        });
        // Counts reads that begin with a status line of 200. The rest of an answer that arrives in
        // pieces doesn't begin so and is not counted twice.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            if (socket->readAll().startsWith("HTTP/1.1 200"))
                ++keptAliveAnswers_;
        });
        // A kept-alive connection is not opened again, so this counts how many of the 256 the
        // server closed before the end of the run.
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            if (!stopped_)
                ++keptAliveRefused_;
            socket->deleteLater();
        });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port_);
    }
    void openSilent() {
        // A reopening scheduled up to ten seconds earlier can come due after stop(), and must not
        // start a new connection then.
        if (stopped_)
            return;
        auto* socket = new QTcpSocket(this);
        socket->bind(attackingHost);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            socket->deleteLater();
            if (stopped_)
                return;
            ++silentDropped_;
            // The pause keeps the silent connections from turning into a fast reconnect loop,
            // which would measure something else than idle sockets.
            QTimer::singleShot(silentReopenMs, this, &AddressAttack::openSilent);
        });
        socket->connectToHost(QHostAddress::LocalHost, port_);
    }

    quint16 port_;
    bool stopped_ = false;
    int keptAliveAnswers_ = 0;
    int keptAliveRefused_ = 0;
    int silentDropped_ = 0;
};

// One of the peer modes: it runs for the load's time, then prints "name=value" lines, which the
// server's process reads with keyValues().
int runAddressAttack(quint16 port) {
    QObject root;
    auto* attack = new AddressAttack(port, &root);
    QEventLoop loop;
    QTimer::singleShot(loadSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    attack->stop();
    std::printf("attackAnswers=%d\nattackRefused=%d\nsilentDropped=%d\n", attack->keptAliveAnswers(),
                attack->keptAliveRefused(), attack->silentDropped());
    return 0;
}

// Probes the info route as the program's probes do: a fresh connection, given up after 2 s.
int runProbes(quint16 port) {
    // Only answered probes go in here; failures are counted apart, so the percentiles say nothing
    // of probes that timed out.
    std::vector<double> latencies;
    int failed = 0;
    QElapsedTimer running;
    running.start();
    // Checked between probes only, so the last one may end up to its time-out past the 60 s.
    while (running.elapsed() < loadSeconds * 1000) {
        // Started before the socket exists, so a latency covers the TCP connection, the TLS
        // handshake, the request and the whole answer.
        QElapsedTimer probe;
        probe.start();
        std::unique_ptr<QSslSocket> socket(tlsSocket(nullptr, probingHost));
        QByteArray received;
        QEventLoop loop;
        QObject::connect(socket.get(), &QSslSocket::encrypted, [&] { socket->write(getRequest(infoPath)); });
        QObject::connect(socket.get(), &QSslSocket::readyRead, [&] {
            received += socket->readAll();
            if (isWholeAnswer(received))
                loop.quit();
        });
        // A connection the server closes ends the wait at once, instead of holding the probe until
        // its time-out.
        QObject::connect(socket.get(), &QSslSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(probeTimeoutMs, &loop, &QEventLoop::quit);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        loop.exec();
        // The loop ends on a whole answer, a close or the time-out alike, so what was received
        // decides: a 200 cut short is a failure.
        if (received.startsWith("HTTP/1.1 200") && isWholeAnswer(received))
            latencies.push_back(static_cast<double>(probe.nsecsElapsed()) / 1e6);
        else
            ++failed;
        // Aborted while `received` and `loop`, which the handlers refer to, still live; the socket
        // itself is destroyed after both.
        socket->abort();
        // A probe of 40 ms leaves a pause of 210 ms; one that ran its full 2,000 ms leaves a
        // negative rest, and the next follows at once.
        const qint64 rest = probeIntervalMs - probe.elapsed();
        if (rest > 0) {
            QEventLoop pause;
            QTimer::singleShot(static_cast<int>(rest), &pause, &QEventLoop::quit);
            pause.exec();
        }
    }
    std::sort(latencies.begin(), latencies.end());
    // Takes the value at a share of the sorted latencies: with 240 of them, 0.99 gives index 237.
    // The minimum keeps the index inside the list, and -1 stands for no answered probe at all.
    const auto at = [&](double share) {
        return latencies.empty()
                   ? -1.0
                   : latencies[std::min(latencies.size() - 1,
                                        static_cast<size_t>(share * static_cast<double>(latencies.size())))];
    };
    std::printf("probes=%zu\nprobesFailed=%d\nprobeP50=%.2f\nprobeP99=%.2f\nprobeMax=%.2f\n",
                latencies.size() + static_cast<size_t>(failed), failed, at(0.5), at(0.99),
                latencies.empty() ? -1.0 : latencies.back());
    return 0;
}

// Runs the connection droppers and the slowloris peers on one event loop, for as long as the load
// lasts.
int runHostilePeers(quint16 port) {
    QObject root;
    auto* dropper = new Dropper(port, &root);
    std::vector<Slowloris*> slow;
    for (int index = 0; index < slowlorisConnections; ++index)
        slow.push_back(new Slowloris(port, &root));
    QEventLoop loop;
    QTimer::singleShot(loadSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    dropper->stop();
    int closed = 0;
    int answered408 = 0;
    for (Slowloris* connection : slow) {
        // The counts are read while the connections still run; stop() then ends each without
        // adding to them.
        closed += connection->closedByServer();
        answered408 += connection->answered408();
        connection->stop();
    }
    std::printf("dropped=%d\nslowClosed=%d\nslow408=%d\n", dropper->dropped(), closed, answered408);
    return 0;
}

// The milliseconds from dropping a burst of connections to the answer of a new TLS request.
int runBurst(quint16 port) {
    // Holding the sockets in one vector lets a single clear() drop them all together.
    std::vector<std::unique_ptr<QTcpSocket>> burst;
    for (int index = 0; index < burstConnections; ++index) {
        burst.push_back(std::make_unique<QTcpSocket>());
        burst.back()->bind(hostileHost);
        burst.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // The sockets connect only while events are processed; these two seconds give the thousand
    // connections time to be made before they are dropped.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Destroying the sockets closes them all, none having begun a TLS handshake. The clock below
    // starts after this, so the client's own closing isn't part of the figure.
    burst.clear();

    QElapsedTimer sinceDrop;
    sinceDrop.start();
    // Asks from another address than the burst's, so the answer tells how the server treats a
    // different host, not one it may be limiting.
    QSslSocket* socket = tlsSocket(nullptr, honestHost);
    QByteArray received;
    QEventLoop loop;
    QObject::connect(socket, &QSslSocket::encrypted, [&] { socket->write(getRequest(infoPath)); });
    QObject::connect(socket, &QSslSocket::readyRead, [&] {
        received += socket->readAll();
        if (isWholeAnswer(received))
            loop.quit();
    });
    // Bounds the wait: without a whole answer the loop ends here, and if nothing of a 200 has
    // come, -1 is reported.
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    loop.exec();
    const bool answered = received.startsWith("HTTP/1.1 200");
    std::printf("answeredAfterMs=%lld\n", answered ? static_cast<long long>(sinceDrop.elapsed()) : -1LL);
    // Deleted while the locals its handlers refer to are still in scope.
    delete socket;
    return 0;
}

// Peers that pipeline requests for large answers, read none and leave after a few seconds.
int runUnreadPeers(quint16 port) {
    // Joined into one block, so that each peer sends all 64 requests in one write, without waiting
    // for an answer.
    QByteArray requests;
    for (int index = 0; index < unreadRequestsPerPeer; ++index)
        requests += getRequest("/large");
    std::vector<QSslSocket*> peers;
    for (int index = 0; index < unreadPeers; ++index) {
        // Each from an address of its own, as many hosts: one host holds only a share of the server.
        QSslSocket* socket =
            tlsSocket(nullptr, QHostAddress(QStringLiteral("127.0.1.%1").arg(index % 250 + 1)));
        // Nothing reads from the socket. The limit on Qt's buffer matters most: without it Qt
        // would keep taking the answers into this process's memory and the server would never be
        // held up. With both buffers full, TCP stops the server from sending.
        QObject::connect(socket, &QSslSocket::encrypted, [socket, requests] {
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
            socket->setReadBufferSize(16 * 1024);
            socket->write(requests);
        });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        peers.push_back(socket);
    }
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // Aborting discards what is still buffered, so the peers leave with their answers unread.
    for (QSslSocket* socket : peers) {
        socket->abort();
        delete socket;
    }
    std::printf("peers=%d\n", unreadPeers);
    return 0;
}

// ---- the server, in this process --------------------------------------------------------------------

struct Memory {
    // In units of 1,024 kB, as is the peak.
    double residentMb = 0;
    double peakMb = 0;
};

// Both figures come from one reading of the kernel's status text: "VmRSS:  51200 kB" gives 50.0.
// VmHWM is the highest resident size since the process started or the peak was last reset. A field
// that isn't found gives 0.
Memory memoryNow() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(status.readAll());
    const auto kilobytes = [&text](const char* field) {
        return QRegularExpression(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)))
            .match(text)
            .captured(1)
            .toDouble();
    };
    return Memory{kilobytes("VmRSS") / 1024.0, kilobytes("VmHWM") / 1024.0};
}

// Starts the peak over again from the present resident size.
void resetPeakMemory() {
    // Writing 5 here is Linux's way to set VmHWM back to the present VmRSS. Where the file can't
    // be opened, the peak goes on covering the process's whole life.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Lets the server take what the departed peers left: their closes, the idle connections' ends.
void serveFor(int milliseconds) {
    // An event loop rather than a sleep, because the server lives on this thread and would stand
    // still while the thread slept.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Takes the response by value, so the coroutine holds its own copy and doesn't depend on the
// route's handler. The request is ignored: each route has one fixed answer.
QCoro::Task<ServerResponse> answerWith(ServerResponse response, ServerRequest) {
    co_return response;
}

struct Fixture {
    std::unique_ptr<HttpServer> server;
    quint16 port = 0;
};

// Points to a local of main(), which sets it before setUp() runs. So the server is destroyed
// before the QCoreApplication it needs; in the peer modes this stays null.
Fixture* fixture = nullptr;

void setUp() {
    const StoredSecurityContext identity = generateSecurityContext(QStringLiteral("bench"));
    const TlsIdentity tls{QSslKey(rsaPrivateKeyPem(identity.privateKey).toLatin1(), QSsl::Rsa),
                          QSslCertificate(certificatePem(identity.certificate).toLatin1())};
    // Port 0 lets the system pick a free one. It has to be known before the server listens, since
    // the info answer contains it, and the probe has to be closed before the server can take it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    fixture->port = probe.serverPort();
    probe.close();

    // The info route's answer as the device routes give it: this device's record.
    const RegisterDto own{QStringLiteral("Bench"),  QStringLiteral("Linux"), DeviceType::Linux,
                          identity.certificateHash, fixture->port,           QStringLiteral("V10")};
    // Both answers are built once, so the requests measure the server's connection handling, not
    // the making of a record.
    const ServerResponse info = jsonRecordResponse(200, own.toJson());
    const ServerResponse large = ServerResponse::bytes(200, "image/jpeg", QByteArray(largeAnswerBytes, 'j'));
    auto router = std::make_shared<HttpRouter>();
    // The routes are in place before listen(), so no early request can miss them.
    router->get(QString::fromLatin1(infoPath),
                [info](ServerRequest request) { return answerWith(info, std::move(request)); });
    router->get(QStringLiteral("/large"),
                [large](ServerRequest request) { return answerWith(large, std::move(request)); });
    fixture->server = std::make_unique<HttpServer>(router, std::make_shared<SystemClock>());
    fixture->server->listen(QHostAddress::LocalHost, fixture->port, tls);
}

// Starts this program in a peer mode against the server.
void startPeers(QProcess& process, const char* mode) {
    // The mode and the port make exactly the three arguments by which main() tells a peer process
    // from the bench itself.
    process.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(mode), QString::number(fixture->port)});
    // Blocks this thread, and so the server, until the child runs; a child that can't start ends
    // the bench instead of leaving a loop waiting for its end.
    if (!process.waitForStarted(10'000))
        throw std::runtime_error("the peer process did not start");
}

// Reads the peers' reports: "dropped=11987" becomes dropped → 11987. Lines without a name before
// "=" are skipped, the empty last one included; a value that is no number becomes 0.
QMap<QString, double> keyValues(const QByteArray& output) {
    QMap<QString, double> values;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromLatin1(line.left(equals)), line.mid(equals + 1).toDouble());
    }
    return values;
}

// wrk's latency as milliseconds: "812.00us", "4.21ms" or "1.02s".
double milliseconds(const QString& value, const QString& unit) {
    const double number = value.toDouble();
    // 812.00 us becomes 0.812 and 1.02 s becomes 1020; milliseconds pass through unchanged.
    if (unit == QStringLiteral("us"))
        return number / 1000.0;
    if (unit == QStringLiteral("s"))
        return number * 1000.0;
    return number;
}

// Filled by the benchmark and printed by main() once the benchmark library has written its own
// table. The three maps hold the peer processes' reports under the names they print.
struct LoadResult {
    double p99Ms = 0;
    double p50Ms = 0;
    double requests = 0;
    bool allAnswered = false;
    QMap<QString, double> hostile;
    QMap<QString, double> attack;
    QMap<QString, double> probes;
    Memory start;
    Memory during;
    double peakMb = 0;
    Memory after;
};

struct BurstResult {
    // -1 means that no answer came within the peer's wait.
    double answeredAfterMs = -1;
};

struct UnreadResult {
    Memory start;
    double peakMb = 0;
    Memory after;
};

LoadResult loadResult;
BurstResult burstResult;
UnreadResult unreadResult;

void BM_HonestClientsAmongHostilePeers(benchmark::State& state) {
    for (auto _ : state) {
        // Lets the server settle first, so the memory at the start is that of an idle server.
        serveFor(500);
        loadResult.start = memoryNow();
        resetPeakMemory();
        QProcess wrk;
        QProcess hostile;
        QProcess attack;
        QProcess probes;
        QEventLoop loop;
        // One for each child process. The loop ends only when all four have finished, so every
        // report is complete when it is read.
        int running = 4;
        const auto oneDone = [&] {
            if (--running == 0)
                loop.quit();
        };
        QObject::connect(&wrk, &QProcess::finished, oneDone);
        QObject::connect(&hostile, &QProcess::finished, oneDone);
        QObject::connect(&attack, &QProcess::finished, oneDone);
        QObject::connect(&probes, &QProcess::finished, oneDone);
        // Half of the load's time in milliseconds: 60 * 500 = 30,000. It is armed before the peers
        // start, so the sample falls about 28 s into wrk's run. It writes to a global and so needs
        // nothing of this function.
        QTimer::singleShot(loadSeconds * 500, [] { loadResult.during = memoryNow(); });
        startPeers(hostile, "--hostile-peers");
        startPeers(attack, "--address-attack");
        // The attack holds its connections before the honest peers come.
        serveFor(2000);
        startPeers(probes, "--probes");
        // Four threads share the eight connections, two each. --latency makes wrk print the
        // percentiles that are read below.
        wrk.start(QStringLiteral("wrk"),
                  {QStringLiteral("-t4"), QStringLiteral("-c%1").arg(honestClients),
                   QStringLiteral("-d%1s").arg(loadSeconds), QStringLiteral("--latency"),
                   QStringLiteral("https://127.0.0.1:%1%2").arg(fixture->port).arg(QLatin1String(infoPath))});
        loop.exec();
        // Read before the pause, so the peak covers the load and not what the server does after
        // it.
        loadResult.peakMb = memoryNow().peakMb;
        serveFor(2000);
        loadResult.after = memoryNow();

        const QString output = QString::fromUtf8(wrk.readAllStandardOutput());
        // A template for wrk's lines such as "99%  4.21ms": arg() puts the percentile in place of
        // %1, and the groups capture the number and its unit.
        const QRegularExpression percentile(QStringLiteral("\\s%1%\\s+([0-9.]+)(us|ms|s)\\b"));
        const QRegularExpressionMatch p99 = QRegularExpression(percentile.pattern().arg(99)).match(output);
        const QRegularExpressionMatch p50 = QRegularExpression(percentile.pattern().arg(50)).match(output);
        const QRegularExpressionMatch count =
            QRegularExpression(QStringLiteral("([0-9]+) requests in")).match(output);
        // Without a p99 or a request count wrk didn't measure anything, so its output is reported
        // as the error rather than zeros as a result.
        if (!p99.hasMatch() || !count.hasMatch())
            throw std::runtime_error("wrk reported: " + output.toStdString());
        loadResult.p99Ms = milliseconds(p99.captured(1), p99.captured(2));
        loadResult.p50Ms = milliseconds(p50.captured(1), p50.captured(2));
        loadResult.requests = count.captured(1).toDouble();
        // wrk prints these two lines only when there were such failures, so their absence means
        // that every request got a good answer.
        loadResult.allAnswered =
            !output.contains(QStringLiteral("Socket errors")) && !output.contains(QStringLiteral("Non-2xx"));
        if (!loadResult.allAnswered)
            std::fprintf(stderr, "%s\n", qPrintable(output));
        loadResult.hostile = keyValues(hostile.readAllStandardOutput());
        loadResult.attack = keyValues(attack.readAllStandardOutput());
        loadResult.probes = keyValues(probes.readAllStandardOutput());
        // The nominal length of the load, not a measurement; the results are in the counters.
        state.SetIterationTime(loadSeconds);
    }
    state.counters["p99_ms"] = loadResult.p99Ms;
    state.counters["requests"] = loadResult.requests;
    // -1 shows a missing report, which a 0 would pass off as a very quick probe.
    state.counters["probe_p99_ms"] = loadResult.probes.value(QStringLiteral("probeP99"), -1);
    state.counters["peak_mb"] = loadResult.peakMb;
    state.counters["after_minus_start_mb"] = loadResult.after.residentMb - loadResult.start.residentMb;
}

void BM_AnswerAfterABurstOfDroppedConnections(benchmark::State& state) {
    for (auto _ : state) {
        QProcess burst;
        QEventLoop loop;
        // Connected before the process starts, so its end can't be missed.
        QObject::connect(&burst, &QProcess::finished, &loop, &QEventLoop::quit);
        startPeers(burst, "--burst");
        loop.exec();
        burstResult.answeredAfterMs =
            keyValues(burst.readAllStandardOutput()).value(QStringLiteral("answeredAfterMs"), -1);
        // The library wants seconds and no negative time, so an unanswered burst counts as 0 here,
        // while the counter below keeps its -1.
        state.SetIterationTime(std::max(0.0, burstResult.answeredAfterMs) / 1000.0);
    }
    state.counters["answered_after_ms"] = burstResult.answeredAfterMs;
}

void BM_MemoryAfterPeersLeaveLargeAnswersUnread(benchmark::State& state) {
    for (auto _ : state) {
        serveFor(500);
        unreadResult.start = memoryNow();
        resetPeakMemory();
        QProcess peers;
        QEventLoop loop;
        QObject::connect(&peers, &QProcess::finished, &loop, &QEventLoop::quit);
        startPeers(peers, "--unread-peers");
        loop.exec();
        // Taken as soon as the peers have gone; the two seconds that follow give the server time
        // to let go of their unread answers before the second figure.
        unreadResult.peakMb = memoryNow().peakMb;
        serveFor(2000);
        unreadResult.after = memoryNow();
        // A placeholder, as this benchmark measures memory and not time.
        state.SetIterationTime(1.0);
    }
    state.counters["peak_mb"] = unreadResult.peakMb;
    state.counters["after_minus_start_mb"] = unreadResult.after.residentMb - unreadResult.start.residentMb;
}

// One iteration each, because a run takes a minute and the result globals keep only the last. The
// benchmarks run in this order against the same server, so each one's starting memory includes
// what the earlier ones left.
BENCHMARK(BM_HonestClientsAmongHostilePeers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_AnswerAfterABurstOfDroppedConnections)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAfterPeersLeaveLargeAnswersUnread)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Peer modes return before any server is set up, which keeps a child from starting children of
    // its own. Other arguments fall through to the benchmark library.
    if (argc == 3) {
        const QByteArray mode = argv[1];
        const auto port = static_cast<quint16>(QByteArray(argv[2]).toUInt());
        if (mode == "--hostile-peers")
            return runHostilePeers(port);
        if (mode == "--address-attack")
            return runAddressAttack(port);
        if (mode == "--probes")
            return runProbes(port);
        if (mode == "--burst")
            return runBurst(port);
        if (mode == "--unread-peers")
            return runUnreadPeers(port);
    }
    // Declared after the application and so destroyed before it, the server included.
    Fixture instance;
    fixture = &instance;
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A benchmark left out by a filter keeps its result's initial values, so its lines below print
    // zeros, or -1 for the burst.
    const LoadResult& load = loadResult;
    std::printf("\n%d kept-alive clients on the info route for %d s, among %d dropped connections a second, "
                "%d slowloris connections and one host's attack:\n",
                honestClients, loadSeconds, dropsPerSecond, slowlorisConnections);
    std::printf("  honest requests: %.0f, every one answered: %s; latency p50 %.2f ms, p99 %.2f ms "
                "(goal: p99 <= 50 ms)\n",
                load.requests, load.allAnswered ? "yes" : "NO", load.p50Ms, load.p99Ms);
    std::printf("  hostile: %.0f connections dropped, slowloris closed %.0f times (%.0f with 408)\n",
                load.hostile.value(QStringLiteral("dropped")),
                load.hostile.value(QStringLiteral("slowClosed")),
                load.hostile.value(QStringLiteral("slow408")));
    std::printf("  one host (127.0.0.2) with %d kept-alive connections (a request each every %d s) and %d "
                "silent ones: %.0f of its requests answered, %.0f of its kept-alive connections closed, %.0f "
                "silent ones dropped\n",
                keptAliveAttackers, attackRequestSeconds, silentAttackers,
                load.attack.value(QStringLiteral("attackAnswers")),
                load.attack.value(QStringLiteral("attackRefused")),
                load.attack.value(QStringLiteral("silentDropped")));
    std::printf("  probes from another host (127.0.0.3), a fresh connection each: %.0f, %.0f failed (2 s "
                "time-out); p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal: within the 2 s time-out)\n",
                load.probes.value(QStringLiteral("probes")),
                load.probes.value(QStringLiteral("probesFailed")),
                load.probes.value(QStringLiteral("probeP50")), load.probes.value(QStringLiteral("probeP99")),
                load.probes.value(QStringLiteral("probeMax")));
    // The signed figure is the resident size two seconds after the load less that before it: what
    // the server still holds once its peers are gone.
    std::printf("  memory: %.1f MB at the start, %.1f MB during the run, peak %.1f MB, %.1f MB after the run "
                "(%+.1f MB; goal: within 20 MB)\n",
                load.start.residentMb, load.during.residentMb, load.peakMb, load.after.residentMb,
                load.after.residentMb - load.start.residentMb);
    std::printf("After %d connections dropped at once, a new TLS request was answered in %.0f ms (goal: "
                "within 1 s)\n",
                burstConnections, burstResult.answeredAfterMs);
    std::printf("%d peers pipelining %d requests for %lld KiB answers, read none and left: memory %.1f MB "
                "before, peak %.1f MB, %.1f MB after (%+.1f MB)\n",
                unreadPeers, unreadRequestsPerPeer, static_cast<long long>(largeAnswerBytes / 1024),
                unreadResult.start.residentMb, unreadResult.peakMb, unreadResult.after.residentMb,
                unreadResult.after.residentMb - unreadResult.start.residentMb);
    return 0;
}

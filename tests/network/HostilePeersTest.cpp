/*
 * Runs the HTTPS server on real loopback sockets while its time-outs follow a fake clock: a test
 * moves a time-out by hand, but has to wait in real time until a close arrives. Each test starts
 * the server with its own limits, connects from chosen source addresses and watches the sockets
 * from the client side. Four tests cover how connections and handshakes are shared out and when
 * silent ones end; the last two cover which transfer codings and TLS suites are accepted.
 */
#include "core/logging/LogHub.h"
#include "network/fixtures/TlsTestClient.h"
#include "network/server/HttpServer.h"
#include "network/server/JsonResponse.h"
#include "network/tls/PeerCipherSuites.h"
#include "support/FakeClock.h"
#include "support/TestIdentity.h"

#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The server with one host that tries to shut out the others: 127.0.0.2 attacks, 127.0.0.3 is the honest
// peer that must still be served while the attack is held.
namespace {

const QHostAddress attacker(QStringLiteral("127.0.0.2"));
const QHostAddress honest(QStringLiteral("127.0.0.3"));

QCoro::Task<ServerResponse> answerOk(ServerRequest) {
    co_return jsonResponse(200, QStringLiteral("OK"));
}

class HostilePeersTest : public ::testing::Test {
protected:
    HostilePeersTest() {
        // Only GET is registered, which is why a POST to the same path ends in 404 further down.
        router->get(QStringLiteral("/info"), &answerOk);
        // Keeps only the refusal lines of the server, so that other log output cannot change the
        // counts.
        logListener = LogHub::root().listen([this](const LogRecord& record) {
            if (record.loggerName == QStringLiteral("Server") && record.level == LogLevel::Info &&
                record.message.startsWith(QStringLiteral("Refusing connections from ")))
                refusalLines.push_back(record.message);
        });
    }
    // The listener captures this fixture, so it has to go before the members it writes to.
    ~HostilePeersTest() override { LogHub::root().unlisten(logListener); }

    // Port 0 lets the system choose a free one, and the result is the port to connect to. Must run
    // before any client connects; a second call would replace the server.
    quint16 start(HttpServerLimits limits = {}) {
        server = std::make_unique<HttpServer>(router, clock, limits);
        server->listen(QHostAddress::AnyIPv4, 0, TestIdentity::named(QStringLiteral("server")).tls);
        return server->port();
    }

    // Kept-alive connections from `from`, each connected and served once; the server may close those
    // beyond what it keeps.
    std::vector<std::unique_ptr<TlsTestClient>> keptAlive(const QHostAddress& from, int count, quint16 port) {
        std::vector<std::unique_ptr<TlsTestClient>> clients;
        for (int index = 0; index < count; ++index) {
            clients.push_back(std::make_unique<TlsTestClient>());
            // A refusal is an expected outcome here, so it is not asserted. Each client stays in
            // the list in the order of connecting, which makes front() the oldest.
            if (clients.back()->connectFrom(from, port)) {
                clients.back()->send(TlsTestClient::get("/info"));
                (void)clients.back()->readResponse();
            }
        }
        return clients;
    }

    static qsizetype connectedCount(const std::vector<std::unique_ptr<TlsTestClient>>& clients) {
        return std::count_if(clients.begin(), clients.end(), [](const auto& client) {
            return client->socket().state() == QAbstractSocket::ConnectedState;
        });
    }

    // The clients still connected once the closes of all but `kept` of them have reached them, however
    // long that takes, and a moment after, in which a close too many would show too.
    static qsizetype stillOpen(const std::vector<std::unique_ptr<TlsTestClient>>& clients, qsizetype kept) {
        (void)QTest::qWaitFor([&] { return connectedCount(clients) <= kept; }, 20'000);
        QTest::qWait(100);
        return connectedCount(clients);
    }

    // Connects from the honest address. The client belongs to the caller, so its connection stays
    // open after the return and still counts on the server.
    static bool isServed(TlsTestClient& client, quint16 port) {
        if (!client.connectFrom(honest, port))
            return false;
        client.send(TlsTestClient::get("/info"));
        const std::optional<RawResponse> response = client.readResponse();
        return response && response->status == 200;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<HttpRouter> router = std::make_shared<HttpRouter>();
    std::unique_ptr<HttpServer> server;
    std::vector<QString> refusalLines;
    int logListener = 0;
};

TEST_F(HostilePeersTest, oneAddressKeepsAtMostItsShareAndAnotherIsStillServed) {
    HttpServerLimits limits;
    limits.maxConnections = 12;
    // Of 16 connections 4 stay and 12 are refused, which leaves 8 of the 12 places for other
    // addresses.
    limits.maxConnectionsPerAddress = 4;
    // The minute below passes without closing the kept-alive connections.
    limits.idleTimeout = 600s;
    const quint16 port = start(limits);
    const auto attack = keptAlive(attacker, 16, port);
    EXPECT_EQ(stillOpen(attack, 4), 4);

    TlsTestClient peer;
    EXPECT_TRUE(isServed(peer, port));
    EXPECT_EQ(stillOpen(attack, 4), 4);
    // Twelve refusals, one line.
    EXPECT_EQ(refusalLines, std::vector<QString>{QStringLiteral(
                                "Refusing connections from 127.0.0.2: too many connections.")});

    // The refusals of one address are logged once a minute, so after 60 s the next one gives a
    // second line.
    clock->advance(60s);
    // The result is ignored because the refusal may come during the handshake or after it; only
    // the disconnect counts.
    TlsTestClient again;
    (void)again.connectFrom(attacker, port);
    EXPECT_TRUE(again.waitForDisconnected());
    EXPECT_EQ(refusalLines.size(), 2u) << "a minute later the refusal is logged again";
}

TEST_F(HostilePeersTest, aFullServerClosesItsOldestIdleConnectionForANewcomer) {
    HttpServerLimits limits;
    // Four connections fill the server. The newcomer takes the place of the first, so three old
    // ones and the new one make four again.
    limits.maxConnections = 4;
    const quint16 port = start(limits);
    const auto attack = keptAlive(attacker, 4, port);
    ASSERT_EQ(stillOpen(attack, 4), 4);

    TlsTestClient peer;
    EXPECT_TRUE(isServed(peer, port));
    // The clock stands still in this test, so the oldest has to be found by order and not by
    // differing times.
    EXPECT_TRUE(attack.front()->waitForDisconnected());
    EXPECT_EQ(stillOpen(attack, 3), 3);
    EXPECT_EQ(server->connectionCount(), 4);
}

TEST_F(HostilePeersTest, silentConnectionsFromOneAddressDoNotHoldTheHandshakesOfAnother) {
    HttpServerLimits limits;
    // Only the bound per address lets the honest peer in: the handshakes of the others do not time out.
    limits.handshakeTimeout = 600s;
    const quint16 port = start(limits);
    // Plain TCP sockets that never send a TLS hello, so each one accepted stays in its handshake.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int index = 0; index < 70; ++index) {
        silent.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(silent.back()->bind(attacker));
        silent.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // Counts what the client side sees. A close by the server shows only once the event loop has
    // run, which the wait below does.
    const auto open = [&] {
        return std::count_if(silent.begin(), silent.end(), [](const std::unique_ptr<QTcpSocket>& socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };
    // The listener keeps the first eight waiting for their hello and closes the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open() == limits.maxHandshakesPerAddress; }, 20'000)) << open();

    // Comes from another address and so draws on a share of its own, while the silent ones still
    // fill theirs.
    TlsTestClient peer;
    EXPECT_TRUE(isServed(peer, port));
    EXPECT_EQ(open(), limits.maxHandshakesPerAddress) << "the attack is held while the peer is served";
}

TEST_F(HostilePeersTest, aConnectionThatSendsNothingIsClosedAfterTheFirstByteTimeOut) {
    const quint16 port = start();
    QTcpSocket silent;
    ASSERT_TRUE(silent.bind(attacker));
    silent.connectToHost(QHostAddress::LocalHost, port);
    // Its time-out is the only one running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->activeTimerCount() == 1; }, 10'000));

    // Moved only after the timer is known to run: an earlier advance would not count towards a
    // time-out that starts later. One millisecond short of two seconds nothing may close, and the
    // 100 ms of real waiting give a wrong close time to show.
    clock->advance(2s - 1ms);
    EXPECT_FALSE(QTest::qWaitFor([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 100));
    clock->advance(1ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 10'000));

    // A peer that has begun its handshake is not taken for silent.
    TlsTestClient peer;
    // The handshake is complete before the clock moves by the same two seconds, and the request
    // sent after that is still answered.
    ASSERT_TRUE(peer.connectFrom(honest, port));
    clock->advance(2s);
    peer.send(TlsTestClient::get("/info"));
    const std::optional<RawResponse> response = peer.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
}

TEST_F(HostilePeersTest, aTransferCodingOtherThanChunkedIsNotImplemented) {
    const quint16 port = start();
    // "gzip, chunked" ends in chunked and is refused all the same, so the whole header value has
    // to match, not its last part.
    for (const QByteArray coding : {"gzip", "gzip, chunked", "identity"}) {
        SCOPED_TRACE(coding.toStdString());
        TlsTestClient client;
        ASSERT_TRUE(client.connectFrom(honest, port));
        client.send("POST /info HTTP/1.1\r\nhost: 127.0.0.1\r\ntransfer-encoding: " + coding +
                    "\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        const std::optional<RawResponse> response = client.readResponse();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 501);
        EXPECT_EQ(response->body, "Not Implemented");
        // The connection has to end with the answer; otherwise the body bytes already sent could
        // be taken for the next request.
        EXPECT_TRUE(client.waitForDisconnected());
    }
    TlsTestClient chunked;
    ASSERT_TRUE(chunked.connectFrom(honest, port));
    // The capital C shows that the name is matched without regard to case. The body is one chunk
    // of 5 bytes and the closing chunk of 0.
    chunked.send("POST /info HTTP/1.1\r\nhost: 127.0.0.1\r\ntransfer-encoding: "
                 "Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    const std::optional<RawResponse> response = chunked.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404) << "chunked is read; the route decides";
}

// Each client offers TLS 1.2 with a single suite, so the handshake succeeds exactly when the
// server takes that suite. Two refused suites lack an AEAD cipher, and AES128-GCM-SHA256 lacks an
// ephemeral key exchange. The DHE suite has both and is refused too, so the accepted ones here all
// use ECDHE.
TEST_F(HostilePeersTest, tls12IsSpokenOnlyWithForwardSecretAeadSuites) {
    struct Case {
        QString cipher;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ECDHE-RSA-AES128-GCM-SHA256"), true},
        {QStringLiteral("ECDHE-RSA-CHACHA20-POLY1305"), true},
        {QStringLiteral("ECDHE-RSA-AES128-SHA256"), false},
        {QStringLiteral("ECDHE-RSA-AES256-SHA"), false},
        {QStringLiteral("AES128-GCM-SHA256"), false},
        {QStringLiteral("DHE-RSA-AES128-GCM-SHA256"), false},
    };
    const quint16 port = start();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.cipher.toStdString());
        const QSslCipher cipher(test.cipher);
        // A suite unknown to the local TLS library would make the connection fail for the wrong
        // reason and let a refused case pass.
        ASSERT_FALSE(cipher.isNull());
        TlsTestClient client;
        QSslConfiguration configuration = client.socket().sslConfiguration();
        configuration.setProtocol(QSsl::TlsV1_2);
        configuration.setCiphers({cipher});
        // sslConfiguration() returned a copy, so the changes take effect only when it is set
        // again, before connecting.
        client.socket().setSslConfiguration(configuration);
        EXPECT_EQ(client.connectFrom(honest, port), test.accepted);
    }
    // Left at its default settings, so the version is negotiated and has to come out as TLS 1.3.
    TlsTestClient tls13;
    ASSERT_TRUE(tls13.connectFrom(honest, port));
    EXPECT_EQ(tls13.socket().sessionProtocol(), QSsl::TlsV1_3);

    // What the program offers on either end.
    for (const QSslCipher& suite : peerCipherSuites())
        EXPECT_FALSE(suite.name().contains(QStringLiteral("PSK"))) << suite.name().toStdString();
    const auto tls13Suites = [](const QList<QSslCipher>& suites) {
        return std::count_if(suites.begin(), suites.end(),
                             [](const QSslCipher& suite) { return suite.protocol() == QSsl::TlsV1_3; });
    };
    // Guards the comparison below, which would also hold if both counts were zero. Equal counts
    // mean that the program's list keeps as many TLS 1.3 suites as the library supports.
    EXPECT_GT(tls13Suites(peerCipherSuites()), 0);
    EXPECT_EQ(tls13Suites(peerCipherSuites()), tls13Suites(QSslConfiguration::supportedCiphers()));
}

} // namespace

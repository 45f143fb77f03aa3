/*
 * Drives a TLS HTTP server over loopback sockets and checks its routing, limits, deadlines, answer
 * order and closing from the client's side. The fixture owns a router and a fake clock, and
 * start() hands both to a new server on a port the system picks, so tests that need another route
 * register it before that call. Handlers that must stay unfinished wait on a Completion until the
 * test completes it, while idle and request deadlines pass when the test advances the clock.
 * Waiting goes through QTest, which keeps the event loop running. The last two tests need no
 * server: they call the JSON response helpers and the router directly.
 */
#include "network/server/HttpServer.h"
#include "core/async/Completion.h"
#include "core/logging/LogHub.h"
#include "network/fixtures/TlsTestClient.h"
#include "network/server/HttpServerError.h"
#include "network/server/JsonResponse.h"
#include "network/server/ReadBodyLimited.h"
#include "support/FakeClock.h"
#include "support/TestIdentity.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Returns what routing decoded as JSON, so that a test can compare it as text. A missing q gets a
// placeholder, which keeps it apart from a q that is present but empty.
QCoro::Task<ServerResponse> echoParameters(ServerRequest request) {
    Json body = Json::object();
    body["id"] = toJsonString(request.pathParameters.value(QStringLiteral("id")));
    body["q"] = toJsonString(request.queryParameter(QStringLiteral("q")).value_or(QStringLiteral("<none>")));
    body["remote"] = toJsonString(remoteAddressOf(request));
    co_return jsonRecordResponse(200, body);
}

// Counts bytes, not characters: the body arrives as a QString, whose size is in UTF-16 units, so
// it is encoded as UTF-8 again first. An "ü" counts as 2 this way. An empty optional means the
// limit was passed and becomes the 413; a body that is not valid UTF-8 leaves through an exception
// instead.
QCoro::Task<ServerResponse> bodyLength(ServerRequest request) {
    const std::optional<QString> body = co_await readBodyLimited(request);
    if (!body)
        co_return jsonResponse(413, QStringLiteral("Request body too large"));
    co_return ServerResponse::plainText(200, QString::number(body->toUtf8().size()));
}

QCoro::Task<ServerResponse> throwing(ServerRequest) {
    throw std::runtime_error("the handler broke");
    // Never reached, but it must stay: a co_ keyword is what makes this function a coroutine.
    // Without one, the exception would leave the call itself instead of travelling in the returned
    // task.
    co_return ServerResponse{};
}

QCoro::Task<ServerResponse> clientFingerprint(ServerRequest request) {
    co_return ServerResponse::plainText(200, request.clientFingerprint.value_or(QStringLiteral("none")));
}

// Holds its answer back until the test completes the gate. The parameters are taken by value
// because a coroutine keeps its own copies across the suspension, when the caller's arguments may
// be long gone.
QCoro::Task<ServerResponse> answerAfter(std::shared_ptr<Completion> gate, QString text, ServerRequest) {
    co_await gate->wait();
    co_return ServerResponse::plainText(200, text);
}

QCoro::Task<ServerResponse> answerBytes(QByteArray body, ServerRequest) {
    co_return ServerResponse::bytes(200, "image/jpeg", body);
}

// Frames a body in HTTP's chunked coding: size in hex, CRLF, data, CRLF, and a chunk of size 0 as
// the end. With chunks of 10,000, a body of 65,536 bytes becomes six chunks headed "2710" and a
// last one of 5,536 bytes headed "15a0". An empty body yields the end mark alone. chunkSize must
// be above zero, since the loop advances by it.
QByteArray chunked(const QByteArray& body, qsizetype chunkSize) {
    QByteArray framed;
    for (qsizetype offset = 0; offset < body.size(); offset += chunkSize) {
        const QByteArray chunk = body.mid(offset, chunkSize);
        framed += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return framed + "0\r\n\r\n";
}

class HttpServerTest : public ::testing::Test {
protected:
    // Routes that many tests share. Handlers that need a gate or test data of their own are added
    // to the same router by the test concerned.
    HttpServerTest() {
        router->get(QStringLiteral("/items/:id"), &echoParameters);
        router->post(QStringLiteral("/body"), &bodyLength);
        router->get(QStringLiteral("/throw"), &throwing);
        router->get(QStringLiteral("/whoami"), &clientFingerprint);
    }

    // Must run before anything touches server, which is null until then. Asking for port 0 lets
    // the system choose a free one, so parallel test runs do not collide; the number chosen is
    // what clients connect to.
    quint16 start(HttpServerLimits limits = {}) {
        server = std::make_unique<HttpServer>(router, clock, limits);
        server->listen(QHostAddress::LocalHost, 0, TestIdentity::named(QStringLiteral("server")).tls);
        return server->port();
    }

    // Waits for exactly this count, not for at least it. A client can see its connection opened or
    // closed before the server has handled the same event, so tests wait here before they rely on
    // the server's view.
    bool waitForConnections(int count) {
        return QTest::qWaitFor([&] { return server->connectionCount() == count; }, 10'000);
    }

    // Declared ahead of the server, and members are destroyed in reverse order, so the fixture
    // lets go of the server before its own hold on the router and the clock.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<HttpRouter> router = std::make_shared<HttpRouter>();
    std::unique_ptr<HttpServer> server;
};

TEST_F(HttpServerTest, routesByMethodAndPathWithDecodedParametersAndAnswersUnknownRoutesWith404) {
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));

    // The query has to be split at "&" before it is decoded: q=x%26y yields "x&y", whereas
    // decoding first would cut it down to "x". The bare "other" checks that a name without a value
    // does not disturb the rest.
    client.send(TlsTestClient::get("/items/a%20b?q=x%26y&other"));
    std::optional<RawResponse> found = client.readResponse();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200);
    EXPECT_EQ(found->header("content-type"), "application/json");
    EXPECT_EQ(found->body, R"({"id":"a b","q":"x&y","remote":"127.0.0.1"})");

    // Three ways to miss: an unknown path, one segment too many, and a known path under a method
    // it has no route for. The last gets 404 as well, not 405. The POST has to come last because
    // its answer ends the connection the loop reuses.
    for (const QByteArray& request :
         {TlsTestClient::get("/nothing/here"), TlsTestClient::get("/items/7/extra"),
          TlsTestClient::post("/items/7", "{}")}) {
        client.send(request);
        const std::optional<RawResponse> missing = client.readResponse();
        ASSERT_TRUE(missing) << request.toStdString();
        EXPECT_EQ(missing->status, 404);
        EXPECT_EQ(missing->body, "Route not found");
        EXPECT_EQ(missing->header("content-type"), "text/plain; charset=utf-8");
    }
    // The POST was answered before its body was read: the connection ends with that answer.
    EXPECT_TRUE(client.waitForDisconnected());
}

// One body sent to /body. The chunked flag picks between a declared length and chunked framing,
// and the expected status also picks which set of checks the test runs.
struct BodyCase {
    const char* name;
    qsizetype size;
    bool chunked;
    int status;
};

class BodyLimitTest : public HttpServerTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(BodyLimitTest, readsUpTo65536BytesAndClosesTheConnectionAfterRefusingMore) {
    const BodyCase& param = GetParam();
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    const QByteArray body(param.size, 'x');
    // Chunked requests state no total, so the limit can be noticed only by counting what arrives:
    // 65,537 bytes in chunks of 10,000 cross it inside the seventh chunk, after 60,000 bytes.
    if (param.chunked)
        client.send("POST /body HTTP/1.1\r\nhost: 127.0.0.1\r\ntransfer-encoding: chunked\r\n\r\n" +
                    chunked(body, 10'000));
    else
        client.send(TlsTestClient::post("/body", body));

    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, param.status);
    if (param.status == 200) {
        EXPECT_EQ(response->body, QByteArray::number(param.size));
        // No connection header means that an HTTP/1.1 connection stays open. The request that
        // follows proves the body was consumed to its exact end, since leftover bytes would be
        // parsed as the start of the next request.
        EXPECT_FALSE(response->header("connection"));
        client.send(TlsTestClient::get("/items/next"));
        const std::optional<RawResponse> next = client.readResponse();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 200);
    } else {
        // After a refusal the rest of the body may still be under way and could be mistaken for a
        // new request, so the answer announces the close and the connection then ends.
        EXPECT_EQ(response->body, R"({"message":"Request body too large"})");
        EXPECT_EQ(response->header("connection"), "close");
        EXPECT_TRUE(client.waitForDisconnected());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyLimitTest,
                         ::testing::Values(BodyCase{"declaredAtLimit", 65'536, false, 200},
                                           BodyCase{"declaredOverLimit", 65'537, false, 413},
                                           BodyCase{"streamedAtLimit", 65'536, true, 200},
                                           BodyCase{"streamedOverLimit", 65'537, true, 413},
                                           BodyCase{"empty", 0, false, 200}),
                         [](const ::testing::TestParamInfo<BodyCase>& info) {
                             // Becomes the suffix of the test's name, so each case name must be
                             // unique and made of letters, digits or underscores, as GoogleTest
                             // demands.
                             return std::string(info.param.name);
                         });

TEST_F(HttpServerTest, aDeclaredLengthOverTheLimitIsRefusedBeforeTheBodyArrives) {
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // Declares 10,000,000 bytes but sends 13 and then nothing. A server that waited for the body
    // would have nothing to answer, and the fake clock stands still, so any answer here shows that
    // the declared length alone was enough.
    client.send("POST /body HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: 10000000\r\n\r\nonly a little");
    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 413);
    EXPECT_EQ(response->header("connection"), "close");
}

TEST_F(HttpServerTest, aThrowingHandlerGets500AndTheServerServesOn) {
    std::vector<QString> logged;
    // Joins message and error text with a slash, so one comparison covers both. Records of other
    // loggers are skipped, which keeps the count checked at the end exact.
    const int listener = LogHub::root().listen([&](const LogRecord& record) {
        if (record.loggerName == QStringLiteral("Server"))
            logged.push_back(record.message + QStringLiteral(" / ") + record.error.value_or(QString()));
    });
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));

    client.send(TlsTestClient::get("/throw"));
    std::optional<RawResponse> failed = client.readResponse();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->body, "Internal Server Error");

    // A body that is not UTF-8 fails the handler where it reads the body.
    client.send(TlsTestClient::post("/body", QByteArray("\xff\xfe", 2)));
    failed = client.readResponse();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);

    // Sent on the same connection as the two failures: a 500 ends neither the connection nor the
    // server.
    client.send(TlsTestClient::get("/items/1"));
    const std::optional<RawResponse> next = client.readResponse();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    LogHub::root().unlisten(listener);
    // One entry for each failed request and none for the successful one after them.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], QStringLiteral("Error thrown by handler. / the handler broke"));
    EXPECT_EQ(logged[1], QStringLiteral("Error thrown by handler. / The request body is not valid UTF-8"));
}

TEST_F(HttpServerTest, aWaitingHandlerBlocksNobodyAndItsAnswerGoesNowhereOnceTheClientHasLeft) {
    auto gate = std::make_shared<Completion>();
    // The lambda is a plain function that starts the coroutine. The gate is copied into the
    // coroutine's own frame, so the suspended handler does not depend on the lambda's captures.
    router->get(QStringLiteral("/wait"), [gate](ServerRequest request) {
        return answerAfter(gate, QStringLiteral("late"), std::move(request));
    });
    const quint16 port = start();

    // Held by pointer so that the client can be destroyed in the middle of the test, while its
    // request is still waiting.
    auto leaving = std::make_unique<TlsTestClient>();
    ASSERT_TRUE(leaving->connectTo(port));
    leaving->send(TlsTestClient::get("/wait"));
    TlsTestClient other;
    ASSERT_TRUE(other.connectTo(port));
    other.send(TlsTestClient::get("/items/2"));
    const std::optional<RawResponse> served = other.readResponse();
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);

    leaving.reset();
    // The count must fall from two to one before the gate opens. Otherwise the late answer could
    // still find its connection open, and the case under test would not occur.
    ASSERT_TRUE(waitForConnections(1));
    gate->complete();
    // Gives the event loop a turn, so that whatever the resumed handler sets off runs before the
    // next request is sent.
    QTest::qWait(0);
    other.send(TlsTestClient::get("/items/3"));
    ASSERT_TRUE(other.readResponse());
}

TEST_F(HttpServerTest, pipelinedRequestsAreAnsweredInTheirOrder) {
    auto gate = std::make_shared<Completion>();
    int waiting = 0;
    router->get(QStringLiteral("/wait"), [gate, &waiting](ServerRequest request) {
        ++waiting;
        return answerAfter(gate, QStringLiteral("first"), std::move(request));
    });
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.send(TlsTestClient::get("/wait") + TlsTestClient::get("/items/second"));
    // The second request came in the same bytes as the first, which its route now holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting == 1; }, 10'000));
    // The second request needs no gate and could be answered at once. HTTP/1.1 answers carry no
    // mark of the request they belong to, so their order is all the client has; 200 ms of silence
    // shows that the second is held behind the first.
    EXPECT_FALSE(client.readResponse(200));
    gate->complete();
    const std::optional<RawResponse> first = client.readResponse();
    const std::optional<RawResponse> second = client.readResponse();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, "first");
    EXPECT_EQ(parseJson(second->body)["id"], "second");
}

// Large answers leave in pieces while the socket drains; each must arrive whole, in order, and leave the
// connection ready for the next request.
TEST_F(HttpServerTest, aLargeAnswerArrivesWholeAndTheKeptAliveConnectionServesOn) {
    // The 5 extra bytes keep the length from being a multiple of any usual buffer size, so the
    // last piece is a short one.
    QByteArray large(2 * 1024 * 1024 + 5, Qt::Uninitialized);
    // The first term alone repeats every 256 bytes, which would hide a lost or swapped block. The
    // second adds one for every 64 KiB: byte 0 is 0 and byte 65,536 is 1, so neighbouring blocks
    // differ.
    for (qsizetype index = 0; index < large.size(); ++index)
        large[index] = char((index * 7 + index / 65'536) & 0xFF);
    router->get(QStringLiteral("/large"),
                [large](ServerRequest request) { return answerBytes(large, std::move(request)); });
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // A small answer between two large ones: if bytes of one answer slipped into another, or the
    // order changed, at least one of the three comparisons below would fail.
    client.send(TlsTestClient::get("/large") + TlsTestClient::get("/items/after") +
                TlsTestClient::get("/large"));
    const std::optional<RawResponse> first = client.readResponse();
    const std::optional<RawResponse> second = client.readResponse();
    const std::optional<RawResponse> third = client.readResponse();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->header("content-length"), QByteArray::number(large.size()));
    EXPECT_TRUE(first->body == large);
    EXPECT_EQ(parseJson(second->body)["id"], "after");
    EXPECT_TRUE(third->body == large);
    EXPECT_FALSE(first->header("connection").has_value());
    EXPECT_TRUE(client.isConnected());
}

TEST_F(HttpServerTest, connectionCloseIsHonoured) {
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // The extra header line is placed inside the request head and so brings its own CRLF.
    client.send(TlsTestClient::get("/items/1", "connection: close\r\n"));
    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->header("connection"), "close");
    EXPECT_TRUE(client.waitForDisconnected());
}

TEST_F(HttpServerTest, aSilentConnectionIsClosedAfterTheIdleTimeOut) {
    HttpServerLimits limits;
    limits.idleTimeout = 30s;
    const quint16 port = start(limits);
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // The connection must be known to the server before the clock moves; time advanced earlier
    // would not count against its idle timer.
    ASSERT_TRUE(waitForConnections(1));

    // Stops at 29,999 ms and then adds the last one, which pins the time-out to exactly 30 s. The
    // 50 ms is real time, given so that a premature close has a chance to show.
    clock->advance(30s - 1ms);
    EXPECT_FALSE(client.waitForDisconnected(50));
    clock->advance(1ms);
    EXPECT_TRUE(client.waitForDisconnected());

    // After an answer the idle time starts again.
    TlsTestClient kept;
    ASSERT_TRUE(kept.connectTo(port));
    ASSERT_TRUE(waitForConnections(1));
    // The answer comes at 20 s, and 20 s later the connection is 40 s old but has been idle for
    // only 20. Ten more make it 30 s since the answer, and it closes.
    clock->advance(20s);
    kept.send(TlsTestClient::get("/items/1"));
    ASSERT_TRUE(kept.readResponse());
    clock->advance(20s);
    EXPECT_FALSE(kept.waitForDisconnected(50));
    clock->advance(10s);
    EXPECT_TRUE(kept.waitForDisconnected());
}

TEST_F(HttpServerTest, aConnectionThatNeverShakesHandsIsDropped) {
    HttpServerLimits limits;
    // Unlike the idle time-out, this one runs in real time: the fake clock is never advanced here.
    // The value is therefore short, and the wait below generous.
    limits.handshakeTimeout = 200ms;
    const quint16 port = start(limits);
    // A plain TCP socket sends no TLS greeting, so the connection opens but its handshake never
    // begins.
    QTcpSocket plain;
    plain.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.state() == QAbstractSocket::ConnectedState; }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return plain.state() == QAbstractSocket::UnconnectedState; }, 10'000));
}

TEST_F(HttpServerTest, aHundredConcurrentConnectionsAreAllAnswered) {
    // All from one address, which may otherwise hold only a share of them.
    HttpServerLimits limits;
    limits.maxConnectionsPerAddress = 100;
    // Lifts the share of one address to the server's overall handshake limit, which is then the
    // one that still applies.
    limits.maxHandshakesPerAddress = limits.maxPendingHandshakes;
    const quint16 port = start(limits);
    std::vector<std::unique_ptr<TlsTestClient>> clients;
    for (int index = 0; index < 100; ++index) {
        clients.push_back(std::make_unique<TlsTestClient>());
        // Only starts the connection. Waiting for each in turn would run the handshakes one after
        // another, whereas here they overlap and the wait below covers them together.
        clients.back()->socket().connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(clients.begin(), clients.end(),
                               [](auto& c) { return c->socket().isEncrypted(); });
        },
        60'000));
    // Every request goes out before the first answer is read. Each carries its own index as the
    // id, so an answer delivered to the wrong connection would be noticed.
    for (int index = 0; index < 100; ++index)
        clients[index]->send(TlsTestClient::get("/items/" + QByteArray::number(index)));
    for (int index = 0; index < 100; ++index) {
        const std::optional<RawResponse> response = clients[index]->readResponse();
        ASSERT_TRUE(response) << index;
        EXPECT_EQ(parseJson(response->body)["id"], std::to_string(index));
    }
    EXPECT_EQ(server->connectionCount(), 100);
}

TEST_F(HttpServerTest, connectionsBeyondTheLimitAreClosedWhileEveryOneIsBusy) {
    auto gate = std::make_shared<Completion>();
    int waiting = 0;
    router->get(QStringLiteral("/wait"), [gate, &waiting](ServerRequest request) {
        ++waiting;
        return answerAfter(gate, QStringLiteral("late"), std::move(request));
    });
    HttpServerLimits limits;
    limits.maxConnections = 2;
    const quint16 port = start(limits);
    TlsTestClient first, second, third;
    ASSERT_TRUE(first.connectTo(port));
    ASSERT_TRUE(second.connectTo(port));
    ASSERT_TRUE(waitForConnections(2));
    first.send(TlsTestClient::get("/wait"));
    second.send(TlsTestClient::get("/wait"));
    // Neither connection is idle once its route holds its request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting == 2; }, 10'000));
    // The result is ignored on purpose: the server may drop the connection before or after the
    // client regards it as open, and what counts is that it ends.
    third.connectTo(port);
    EXPECT_TRUE(third.waitForDisconnected());
    gate->complete();
    // Turning the third client away must not disturb the two whose handlers were still waiting.
    EXPECT_TRUE(first.readResponse());
    EXPECT_TRUE(second.readResponse());
}

TEST_F(HttpServerTest, anOversizedHeadIsRefusedWith431) {
    HttpServerLimits limits;
    limits.maxHeaderBytes = 1024;
    const quint16 port = start(limits);
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // The filler value alone, at 2,000 bytes, is over the limit of 1,024, whatever else the head
    // contains.
    client.send(TlsTestClient::get("/items/1", "x-filler: " + QByteArray(2000, 'a') + "\r\n"));
    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 431);
    EXPECT_TRUE(client.waitForDisconnected());
}

TEST_F(HttpServerTest, aMalformedRequestGets400AndTheConnectionCloses) {
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // After a request line that cannot be parsed there is no telling where the next request would
    // begin, so the connection cannot be reused.
    client.send("NOT HTTP AT ALL\r\n\r\n");
    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 400);
    EXPECT_TRUE(client.waitForDisconnected());
}

TEST_F(HttpServerTest, theClientCertificateFingerprintReachesTheRoute) {
    const quint16 port = start();
    const TestIdentity& clientIdentity = TestIdentity::named(QStringLiteral("client"));
    TlsTestClient withCertificate(clientIdentity.tls);
    ASSERT_TRUE(withCertificate.connectTo(port));
    withCertificate.send(TlsTestClient::get("/whoami"));
    const std::optional<RawResponse> known = withCertificate.readResponse();
    ASSERT_TRUE(known);
    EXPECT_EQ(known->body, clientIdentity.fingerprint.toUtf8());
    EXPECT_EQ(known->body.size(), 40);

    // Without a client certificate the handshake still succeeds, so the certificate is optional.
    // The handler then finds no fingerprint and answers with its fallback.
    TlsTestClient anonymous;
    ASSERT_TRUE(anonymous.connectTo(port));
    anonymous.send(TlsTestClient::get("/whoami"));
    const std::optional<RawResponse> unknown = anonymous.readResponse();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->body, "none");
}

TEST_F(HttpServerTest, aTakenPortFailsWithTheSystemsReasonAndCloseDropsEveryConnection) {
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    ASSERT_TRUE(waitForConnections(1));

    HttpServer second(router, clock);
    try {
        second.listen(QHostAddress::LocalHost, port, TestIdentity::named(QStringLiteral("server")).tls);
        // Reached only if listen() returned normally, which would otherwise let the test pass
        // without having checked any error.
        ADD_FAILURE() << "a second listener on a taken port started";
    } catch (const HttpServerError& error) {
        EXPECT_NE(std::string(error.what()).find("already in use"), std::string::npos) << error.what();
    }

    server->close();
    EXPECT_TRUE(client.waitForDisconnected());
    EXPECT_EQ(server->connectionCount(), 0);
    // Binding the same port again shows that close() gave up the listening socket too, and not
    // only the connections.
    QTcpServer reuse;
    EXPECT_TRUE(reuse.listen(QHostAddress::LocalHost, port));
}

// Peers that connect and leave before their TLS handshake, many at once, must not stop the listener from
// accepting: the slots they held at the pending-handshake limit come free as they go.
TEST_F(HttpServerTest, aBurstOfConnectionsDroppedBeforeTheirHandshakeLeavesTheServerAccepting) {
    // From one address, which may otherwise hold only a few handshakes: the server's own limit is reached.
    HttpServerLimits limits;
    // As many as the burst opens, so the limit per address cannot be what stops it.
    limits.maxHandshakesPerAddress = 1000;
    const quint16 port = start(limits);
    std::vector<std::unique_ptr<QTcpSocket>> burst;
    for (int index = 0; index < 1000; ++index) {
        burst.push_back(std::make_unique<QTcpSocket>());
        burst.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // Counts from the clients' side. The system completes a TCP connection while it is still in
    // the listen queue, so this number can exceed what the server has accepted.
    const auto connected = [&] {
        return std::count_if(burst.begin(), burst.end(), [](const std::unique_ptr<QTcpSocket>& socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };
    // Until more than the pending-handshake limit got through and no more do: the listener has reached
    // its limit and paused, and the listen queue is full (refused handshakes come again after a second).
    const int limit = limits.maxPendingHandshakes;
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected() > limit; }, 60'000)) << connected();
    qsizetype through = connected();
    // Calls the count settled after four rounds in a row without change, about 200 ms; any change
    // starts the row again. The cap of 200 rounds, about 10 s, ends the loop even if it never
    // settles.
    for (int round = 0, steady = 0; round < 200 && steady < 4; ++round) {
        QTest::qWait(50);
        const qsizetype now = connected();
        steady = now == through ? steady + 1 : 0;
        through = now;
    }
    ASSERT_GT(through, limit);
    // Destroys every socket at once, none of which has sent a byte of TLS.
    burst.clear();

    TlsTestClient client;
    // Needs both a fresh accept and a handshake slot, so it fails if the listener stays paused or
    // the dropped peers still hold their slots.
    ASSERT_TRUE(client.connectTo(port));
    client.send(TlsTestClient::get("/items/after-the-burst"));
    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(parseJson(response->body)["id"], "after-the-burst");
}

// A request's head must be complete within its deadline from its first byte, and its body within its
// own; bytes that trickle in keep the idle time-out from firing, but not these.
TEST_F(HttpServerTest, aRequestThatTricklesInIsAnswered408AtItsDeadline) {
    struct Case {
        const char* name;
        QByteArray firstPart;
        // What comes every few seconds after it.
        QByteArray trickle;
        std::chrono::milliseconds deadline;
    };
    // None of these requests can complete by trickling: the head never gets its blank line, the
    // declared body reaches 8 of its 1,000 bytes, and the chunked one never gets its end chunk.
    const std::vector<Case> cases = {
        {"head", "GET /items/1 HTTP/1.1\r\nhost: 127.0.0.1\r\n", "x", 10s},
        {"body", "POST /body HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: 1000\r\n\r\nsome", "x", 30s},
        {"chunked body",
         "POST /body HTTP/1.1\r\nhost: 127.0.0.1\r\ntransfer-encoding: chunked\r\n\r\n4\r\nsome\r\n",
         "1\r\nx\r\n", 30s},
    };
    const quint16 port = start();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TlsTestClient client;
        ASSERT_TRUE(client.connectTo(port));
        ASSERT_TRUE(waitForConnections(1));
        // The server has read them once the deadline runs beside the idle timer.
        const int timersBefore = clock->activeTimerCount();
        client.send(test.firstPart);
        (void)QTest::qWaitFor([&] { return clock->activeTimerCount() == timersBefore + 1; }, 10'000);
        // One more byte of a header (or chunk) every few seconds, each within the idle time-out.
        const std::chrono::milliseconds step = test.deadline / 5;
        // For the 10 s deadline a step is 2 s: four steps reach 8 s, the next advance 9,999 ms and
        // the last one 10 s exactly. For 30 s the steps are 6 s and the sum before the last
        // millisecond is 29,999 ms.
        for (int index = 0; index < 4; ++index) {
            clock->advance(step);
            client.send(test.trickle);
            // The short wait also runs the event loop, which lets the server take in the trickled
            // bytes before the clock moves on.
            EXPECT_FALSE(client.waitForDisconnected(50));
        }
        clock->advance(step - 1ms);
        EXPECT_FALSE(client.waitForDisconnected(50)) << "still within the deadline";
        clock->advance(1ms);
        const std::optional<RawResponse> response = client.readResponse();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 408);
        EXPECT_EQ(response->header("connection"), "close");
        EXPECT_TRUE(client.waitForDisconnected());
    }
}

// The deadlines cover receiving only: a request that is in waits for its answer as long as its route
// takes, and the keep-alive idle time-out still governs the time between requests.
TEST_F(HttpServerTest, aReceivedRequestWaitsForItsAnswerBeyondTheRequestDeadlines) {
    auto gate = std::make_shared<Completion>();
    int waiting = 0;
    router->post(QStringLiteral("/wait"), [gate, &waiting](ServerRequest request) {
        ++waiting;
        return answerAfter(gate, QStringLiteral("late"), std::move(request));
    });
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.send(TlsTestClient::post("/wait", "a body"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting == 1; }, 10'000));
    EXPECT_FALSE(client.waitForDisconnected(50));
    // Far past the 10 s and 30 s that end an unfinished request in the test above. It must have no
    // effect here, because the request was received in full before the clock moved.
    clock->advance(290s);
    EXPECT_FALSE(client.waitForDisconnected(50));
    gate->complete();
    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "late");

    // Counted from the answer, this is within the idle time-out. Were the 290 s spent waiting
    // counted as idle time too, the connection would already be gone.
    clock->advance(59s);
    EXPECT_FALSE(client.waitForDisconnected(50)) << "idle between requests, within the idle time-out";
    client.send(TlsTestClient::get("/items/next"));
    EXPECT_TRUE(client.readResponse());
}

// A peer that sends requests and never reads the answers holds no more of the server's memory than the
// bound of one connection's queued answers; once it reads, every answer arrives, in order.
TEST_F(HttpServerTest, unreadAnswersStopTheReadingOfFurtherRequestsUntilTheyDrain) {
    const QByteArray padding(64 * 1024, 'p');
    router->get(QStringLiteral("/padded/:id"), [padding](ServerRequest request) {
        // The id in front of the padding, as in "12:ppp", is what lets the client verify the order
        // later.
        QByteArray body = request.pathParameters.value(QStringLiteral("id")).toUtf8() + ':' + padding;
        return answerBytes(std::move(body), std::move(request));
    });
    HttpServerLimits limits;
    const quint16 port = start(limits);
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.holdReading(true);
    // Far more than the socket buffers of both sides hold.
    constexpr int requests = 500;
    QByteArray pipelined;
    for (int index = 0; index < requests; ++index)
        pipelined += TlsTestClient::get("/padded/" + QByteArray::number(index));
    client.send(pipelined);

    // Answers stay queued once the socket buffers are full; from then on, a second of watching sees
    // how far they pile up.
    qint64 mostQueued = 0;
    // Records the highest level seen and reports whether anything has been queued yet. It serves
    // first as the condition of the wait and then, with its result unused, as a plain sampler.
    const auto watchQueue = [&] {
        mostQueued = std::max(mostQueued, server->queuedAnswerBytes());
        return mostQueued > 0;
    };
    ASSERT_TRUE(QTest::qWaitFor(watchQueue, 60'000));
    for (int round = 0; round < 100; ++round) {
        QTest::qWait(10);
        watchQueue();
    }
    // Leaves room for one whole answer above the limit, since the answer that crosses it is queued
    // in full; the extra 1,024 bytes cover its head and id prefix.
    EXPECT_LE(mostQueued, limits.maxQueuedAnswerBytes + padding.size() + 1024);

    client.holdReading(false);
    for (int index = 0; index < requests; ++index) {
        const std::optional<RawResponse> response = client.readResponse();
        ASSERT_TRUE(response) << index;
        // The colon belongs to the comparison: without it, the answer to request 12 would also
        // pass for request 1.
        ASSERT_TRUE(response->body.startsWith(QByteArray::number(index) + ':')) << index;
    }
    // Once everything has been read, the count must return to zero; a remainder would mean that
    // bytes were added without being taken off again.
    EXPECT_EQ(server->queuedAnswerBytes(), 0);
}

TEST_F(HttpServerTest, aMalformedChunkSizeGets400FromTheServerAndTheConnectionCloses) {
    const quint16 port = start();
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // "zz" is not a hex number, so the fault lies in the framing and appears only after a valid
    // head. The route's handler has no 400 of its own, which means this answer comes from the
    // server.
    client.send("POST /body HTTP/1.1\r\nhost: 127.0.0.1\r\ntransfer-encoding: chunked\r\n\r\nzz\r\nbody\r\n");
    const std::optional<RawResponse> response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 400);
    EXPECT_EQ(response->body, "Bad Request");
    EXPECT_EQ(response->header("connection"), "close");
    EXPECT_TRUE(client.waitForDisconnected());
}

TEST_F(HttpServerTest, onlyHttp10And11AreSpokenAndAnyOtherVersionClosesTheConnection) {
    struct Case {
        QByteArray requestLine;
        int status;
        QByteArray body;
    };
    // A version that is well formed but not spoken gets 505, while a request line without any
    // version counts as malformed and gets 400.
    const std::vector<Case> cases = {
        {"GET /items/1 HTTP/9.9", 505, "HTTP Version Not Supported"},
        {"GET /items/1 HTTP/2.0", 505, "HTTP Version Not Supported"},
        // No version at all, which http-parser reads as HTTP/0.9.
        {"GET /items/1", 400, "Bad Request"},
    };
    const quint16 port = start();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.requestLine.toStdString());
        TlsTestClient client;
        ASSERT_TRUE(client.connectTo(port));
        client.send(test.requestLine + "\r\nhost: 127.0.0.1\r\n\r\n");
        const std::optional<RawResponse> response = client.readResponse();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, test.status);
        EXPECT_EQ(response->body, test.body);
        EXPECT_EQ(response->header("connection"), "close");
        EXPECT_TRUE(client.waitForDisconnected());
    }
    TlsTestClient http10;
    ASSERT_TRUE(http10.connectTo(port));
    // Sent without a host header, which HTTP/1.0 does not require, unlike HTTP/1.1.
    http10.send("GET /items/1 HTTP/1.0\r\n\r\n");
    const std::optional<RawResponse> served = http10.readResponse();
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
}

TEST(JsonResponse, writesTheMessageFormTheCodeAfterItOrTheBody) {
    struct Case {
        ServerResponse response;
        QByteArray body;
    };
    // The keys go in as b, then a, so the expected text shows that insertion order is kept and
    // nothing is sorted.
    Json record = Json::object();
    record["b"] = 1;
    record["a"] = nullptr;
    // A message wins over a record passed beside it, which is then left out, and a response given
    // neither has the body "null". Letters outside ASCII leave as plain UTF-8. In that last case
    // the final e is written as an escape, because a hex escape would otherwise swallow it as
    // another digit.
    const std::vector<Case> cases = {
        {jsonResponse(200, QStringLiteral("OK")), R"({"message":"OK"})"},
        {jsonResponse(409, QStringLiteral("session-busy"), QStringLiteral("session-busy")),
         R"({"message":"session-busy","code":"session-busy"})"},
        {jsonResponse(200, QStringLiteral("OK"), std::nullopt, record), R"({"message":"OK"})"},
        {jsonRecordResponse(200, record), R"({"b":1,"a":null})"},
        {jsonResponse(204), "null"},
        {jsonResponse(200, QStringLiteral("Grüße")), "{\"message\":\"Gr\xc3\xbc\xc3\x9f\x65\"}"},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(entry.response.body, entry.body);
        EXPECT_EQ(entry.response.contentType, "application/json");
    }
    EXPECT_EQ(jsonResponse(409, QStringLiteral("x")).status, 409);
}

TEST(HttpRouter, matchesMethodsLiteralSegmentsAndParametersInRegistrationOrder) {
    HttpRouter router;
    router.get(QStringLiteral("/a/:x/c"), &echoParameters);
    router.get(QStringLiteral("/a/b/c"), &throwing);
    router.del(QStringLiteral("/s/:id"), &throwing);

    // Both GET routes fit this path. The parameter x shows that the one registered first won,
    // although the other matches it literally.
    const auto first = router.match("GET", "/a/b/c");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parameters.value(QStringLiteral("x")), QStringLiteral("b"));
    // The path is split at slashes before its segments are decoded. Decoding first would turn this
    // into four segments, and the route of three would no longer match.
    const auto encodedSlash = router.match("GET", "/a/one%2Ftwo/c");
    ASSERT_TRUE(encodedSlash);
    EXPECT_EQ(encodedSlash->parameters.value(QStringLiteral("x")), QStringLiteral("one/two"));
    EXPECT_TRUE(router.match("DELETE", "/s/42"));
    EXPECT_FALSE(router.match("GET", "/s/42"));
    // A trailing slash makes a different path, and below, a path that is merely the beginning of a
    // route does not match either.
    EXPECT_FALSE(router.match("DELETE", "/s/42/"));
    EXPECT_FALSE(router.match("GET", "/a/b"));
}

} // namespace

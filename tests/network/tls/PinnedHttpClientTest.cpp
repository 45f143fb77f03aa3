/*
 * Drives the pinned HTTPS client against local servers and checks how each request ends: with a
 * response, or with an HttpClientError of a certain kind. The client measures its time-outs on a
 * fake clock while the sockets run in real time, so timed tests alternate between advancing the
 * clock and pumping the event loop. Tests that need just the result wait for it through the
 * fixture's helpers; those that act in mid-request start it with startPinned and watch its
 * outcome. The servers' own counters then show what crossed the wire, independently of what the
 * client reports.
 */
#include "network/tls/PinnedHttpClient.h"
#include "PinnedStallingServer.h"
#include "PinnedTestServer.h"
#include "PinnedTestSupport.h"
#include "core/async/DeferredDeletions.h"
#include "support/FakeClock.h"
#include "support/TestIdentity.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Every time-out is a day unless a test says otherwise, so only the one a test steps can fire.
constexpr HttpTimeouts patient{24h, 24h, 24h};

const TestIdentity& clientIdentity() {
    return TestIdentity::named(QStringLiteral("client"));
}

const TestIdentity& serverA() {
    return TestIdentity::named(QStringLiteral("Alpha"));
}

const TestIdentity& serverB() {
    return TestIdentity::named(QStringLiteral("Bravo"));
}

// The threads of this process that Qt's network managers run their connections on.
int networkWorkerThreads() {
    int count = 0;
    // Linux lists every thread of a process as a directory here, with the thread's name in its
    // comm file. A thread that ends between the listing and the open just fails to open and is not
    // counted.
    for (const QFileInfo& task :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(task.filePath() + QStringLiteral("/comm"));
        // The kernel keeps 15 characters of a thread name, so Qt's "QNetworkAccessManager thread"
        // reads as "QNetworkAccessM"; the full class name would match nothing.
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM"))
            ++count;
    }
    return count;
}

// A finished thread leaves the process list a moment after it stops running, without the event loop.
bool networkWorkerThreadsEnd() {
    const QDeadlineTimer deadline(20000);
    while (networkWorkerThreads() > 0 && !deadline.hasExpired())
        QThread::msleep(5);
    // Counts once more, so threads that end during the last sleep before the deadline still count
    // as ended.
    return networkWorkerThreads() == 0;
}

// Each test gets a new clock, cache and client, so connections, registered expectations and
// elapsed fake time do not carry over to the next test.
class PinnedHttpClientTest : public ::testing::Test {
protected:
    QUrl urlOf(quint16 port, const QString& path = QStringLiteral("/vorelt/remote/info")) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path));
    }

    HttpResponse sendAndWait(HttpRequest request) { return awaitPinned(client->send(std::move(request))); }

    // Turns a failure into a value: the HttpClientError that sendAndWait throws, or nullopt if a
    // response came, which is why tests assert the optional before reading the error. Exceptions
    // of other types pass through and fail the test.
    std::optional<HttpClientError> failureOf(HttpRequest request) {
        try {
            sendAndWait(std::move(request));
        } catch (const HttpClientError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Steps the fake clock by `step` until the request ends, letting the real sockets run in between;
    // gives up after 20 s of real time.
    static void stepUntilDone(FakeClock& clock, const PinnedOutcome& outcome,
                              std::chrono::milliseconds step) {
        // One big advance could come before the client has armed the timer under test, so the
        // clock moves again after each spell of socket work. With 2 s steps the day-long time-outs
        // would need 43,200 steps, so a 2 s time-out is reached long before them.
        const QDeadlineTimer deadline(20000);
        while (!outcome.done && !deadline.hasExpired()) {
            clock.advance(step);
            pumpFor(10);
        }
    }

    // Members are built in this order and destroyed in reverse: the cache takes the clock, and the
    // client takes both. They must share this one clock, or advancing it in a test would not reach
    // the client's timers.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<EndpointFingerprintCache> cache = std::make_shared<EndpointFingerprintCache>(clock);
    std::unique_ptr<PinnedHttpClient> client =
        createPinnedHttpClient(clientIdentity().tls, cache, clock, patient);
    const QString fingerprintA = serverA().fingerprint;
    const QString fingerprintB = serverB().fingerprint;
};

// The pin goes in upper-cased, yet the response and the cache are compared with the fingerprint as
// the identity holds it, so the case of a pin must affect neither the match nor the value stored.
TEST_F(PinnedHttpClientTest, theRightPinConnectsAndTheClientCertificateReachesTheServer) {
    PinnedTestServer server(serverA());
    const HttpResponse response =
        sendAndWait(HttpRequest::get(urlOf(server.port()), PeerPin::expect(fingerprintA.toUpper())));
    EXPECT_EQ(response.status, 200);
    // The server replies with the number of the connection and of the request on it, so 1 and 1
    // mean the first request on the first connection.
    EXPECT_EQ(response.json(), (Json{{"connection", 1}, {"request", 1}}));
    EXPECT_EQ(response.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(response.peerFingerprint, fingerprintA);
    EXPECT_EQ(cache->observed(QStringLiteral("127.0.0.1"), server.port()), fingerprintA);
    EXPECT_EQ(server.clientFingerprints(), QStringList{clientIdentity().fingerprint});
    EXPECT_TRUE(server.lastRequestHead().startsWith("GET /vorelt/remote/info HTTP/1.1\r\n"));
}

TEST_F(PinnedHttpClientTest, aWrongPinFailsBeforeTheServerReceivesAByteOfTheRequest) {
    PinnedTestServer server(serverA());
    const std::optional<HttpClientError> error =
        failureOf(HttpRequest::get(urlOf(server.port()), PeerPin::expect(fingerprintB)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpClientErrorKind::Handshake);
    // The error names the certificate the server presented, not the one expected, and the cache
    // records it as observed even though it was refused.
    EXPECT_EQ(error->refusedFingerprint(), fingerprintA);
    EXPECT_EQ(cache->observed(QStringLiteral("127.0.0.1"), server.port()), fingerprintA);

    // The server notices the closed connection only when its events run. Waiting for that first
    // makes the zeros below final, since a closed connection can bring no more bytes.
    ASSERT_TRUE(
        pumpUntil([&] { return server.handshakesStarted() == 1 && server.connectionsClosed() == 1; }));
    EXPECT_EQ(server.applicationBytesReceived(), 0);
    EXPECT_EQ(server.requestsReceived(), 0);
}

TEST_F(PinnedHttpClientTest, aKeptAliveConnectionNeverCarriesARequestToAnotherIdentity) {
    PinnedTestServer server(serverA());
    const QUrl url = urlOf(server.port());
    EXPECT_EQ(sendAndWait(HttpRequest::get(url, PeerPin::expect(fingerprintA))).json(),
              (Json{{"connection", 1}, {"request", 1}}));

    // The open, verified connection to A must not serve a request that expects B.
    const std::optional<HttpClientError> refused =
        failureOf(HttpRequest::get(url, PeerPin::expect(fingerprintB)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), HttpClientErrorKind::Handshake);
    EXPECT_EQ(server.requestsReceived(), 1);
    // The refused request opened a connection of its own rather than failing on the open one, and
    // it used up number 2, which is why the learning request below arrives on connection 3.
    EXPECT_EQ(server.handshakesStarted(), 2);

    // A request that expects A again does reuse it.
    EXPECT_EQ(sendAndWait(HttpRequest::get(url, PeerPin::expect(fingerprintA))).json(),
              (Json{{"connection", 1}, {"request", 2}}));

    // Learning requests keep connections of their own.
    const HttpResponse learned = sendAndWait(HttpRequest::get(url, PeerPin::learn()));
    EXPECT_EQ(learned.json(), (Json{{"connection", 3}, {"request", 1}}));
    EXPECT_EQ(learned.peerFingerprint, fingerprintA);
    EXPECT_EQ(server.requestsReceived(), 3);
}

// A learning request takes whatever certificate is presented unless an expectation is registered
// for the endpoint, so the same call succeeds before cache->expect and fails after it.
TEST_F(PinnedHttpClientTest, learningReportsThePresentedFingerprintAndHonoursRegisteredExpectations) {
    PinnedTestServer server(serverA());
    const QUrl url = urlOf(server.port());
    const HttpResponse first = sendAndWait(HttpRequest::get(url, PeerPin::learn()));
    EXPECT_EQ(first.peerFingerprint, fingerprintA);
    EXPECT_EQ(cache->observed(QStringLiteral("127.0.0.1"), server.port()), fingerprintA);

    // Someone expects B at this endpoint: learning now refuses A, on the kept-alive connection too.
    cache->expect(fingerprintB, QStringLiteral("127.0.0.1"), server.port());
    const std::optional<HttpClientError> refused = failureOf(HttpRequest::get(url, PeerPin::learn()));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), HttpClientErrorKind::Handshake);
    EXPECT_EQ(refused->refusedFingerprint(), fingerprintA);

    // A request naming A is decided by its own pin, not by what others registered.
    EXPECT_EQ(sendAndWait(HttpRequest::get(url, PeerPin::expect(fingerprintA))).status, 200);
}

TEST_F(PinnedHttpClientTest, anyHttpStatusIsAReplyAndJsonBodiesArriveWithTheirType) {
    PinnedTestServer server(serverA());
    for (const int status : {400, 401, 403, 404, 409, 413, 500, 503}) {
        const HttpResponse reply = sendAndWait(HttpRequest::get(
            urlOf(server.port(), QStringLiteral("/status/%1").arg(status)), PeerPin::expect(fingerprintA)));
        EXPECT_EQ(reply.status, status);
        EXPECT_FALSE(reply.isSuccess());
        // Connection 1 for all eight statuses: an error status must leave the connection open for
        // the next request.
        EXPECT_EQ(reply.json()["connection"], 1) << status;
    }

    const Json body{{"alias", "Kitchen"}, {"port", 41287}};
    const HttpResponse created =
        sendAndWait(HttpRequest::postJson(urlOf(server.port(), QStringLiteral("/status/409")), body,
                                          PeerPin::expect(fingerprintA))
                        .withHeader("Authorization", "Bearer token"));
    EXPECT_EQ(created.status, 409);
    EXPECT_TRUE(server.lastRequestHead().startsWith("POST /status/409 HTTP/1.1\r\n"));
    // The server stores the head without its closing blank line, so text ending in \r\n matches a
    // header only if another one follows it.
    EXPECT_TRUE(server.lastRequestHead().contains("Content-Type: application/json\r\n"));
    EXPECT_TRUE(server.lastRequestHead().contains("Authorization: Bearer token\r\n"));
    EXPECT_EQ(server.lastRequestBody(), QByteArray("{\"alias\":\"Kitchen\",\"port\":41287}"));

    const HttpResponse empty = sendAndWait(
        HttpRequest::post(urlOf(server.port()), PeerPin::expect(fingerprintA)).withMethod("DELETE"));
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(server.lastRequestHead().startsWith("DELETE /vorelt/remote/info HTTP/1.1\r\n"));
}

TEST_F(PinnedHttpClientTest, aClosedPortIsAConnectionError) {
    // Held without listening and without sharing, the port refuses every connection, and no other
    // program (another run of this suite, say) can listen there meanwhile.
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const quint16 closedPort = holder.localPort();
    const std::optional<HttpClientError> error =
        failureOf(HttpRequest::get(urlOf(closedPort), PeerPin::expect(fingerprintA)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpClientErrorKind::Connection);
}

// The listener takes the TCP connection but never speaks TLS, so the connect time-out must cover
// the handshake too and not end when TCP is up.
TEST_F(PinnedHttpClientTest, aListenerThatNeverCompletesTlsIsAConnectTimeout) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    auto outcome =
        startPinned(client->send(HttpRequest::get(urlOf(listener.serverPort()), PeerPin::expect(fingerprintA))
                                     .withTimeouts(patient.withConnect(2s))));
    ASSERT_TRUE(pumpUntil([&] { return listener.hasPendingConnections(); }));
    // One millisecond short of the limit must not end the request; the next millisecond makes 2000
    // ms and must.
    clock->advance(1999ms);
    pumpFor(10);
    EXPECT_FALSE(outcome->done);
    clock->advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->kind(), HttpClientErrorKind::ConnectTimeout);
}

TEST_F(PinnedHttpClientTest, aServerThatNeverAnswersIsAReceiveTimeout) {
    // A request without a body is sent once its head is out, whatever its method.
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")}) {
        PinnedTestServer server(serverA(), PinnedTestServer::Mode::Silent);
        auto outcome = startPinned(
            client->send(HttpRequest::create(method, urlOf(server.port()), PeerPin::expect(fingerprintA))
                             .withTimeouts(patient.withReceive(2s))));
        ASSERT_TRUE(pumpUntil([&] { return server.requestsReceived() == 1; })) << method.constData();
        stepUntilDone(*clock, *outcome, 2s);
        ASSERT_TRUE(outcome->done) << method.constData();
        EXPECT_EQ(outcome->kind(), HttpClientErrorKind::ReceiveTimeout) << method.constData();
    }
}

TEST_F(PinnedHttpClientTest, aPeerThatStopsReadingIsASendTimeout) {
    PinnedStallingServer server(serverA());
    // More than the socket buffers of both ends can take in, so the upload really stops.
    const QByteArray body(64 * 1024 * 1024, 'x');
    auto outcome =
        startPinned(client->send(HttpRequest::post(urlOf(server.port()), PeerPin::expect(fingerprintA))
                                     .withBody(body, "application/octet-stream")
                                     .withTimeouts(patient.withSend(2s))));
    // With the handshake done the server thread blocks, and the upload of 67,108,864 bytes cannot
    // finish. The receive time-out is a day and the send time-out 2 s, so the kind shows which one
    // ran.
    ASSERT_TRUE(pumpUntil([&] { return server.handshakeDone(); }));
    stepUntilDone(*clock, *outcome, 2s);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->kind(), HttpClientErrorKind::SendTimeout);
}

TEST_F(PinnedHttpClientTest, aSlowAnswerToACompleteUploadIsWaitedForAsLongAsTheReceiveTimeAllows) {
    PinnedTestServer server(serverA(), PinnedTestServer::Mode::Hold);
    const Json body{{"pairId", "0123456789abcdef0123456789abcdef"}};
    // The answer is held back past the 30 s send time-out but within the 360 s receive time-out,
    // so the test fails if the send time-out keeps running after the upload is complete.
    auto outcome = startPinned(
        client->send(HttpRequest::postJson(urlOf(server.port()), body, PeerPin::expect(fingerprintA))
                         .withTimeouts(HttpTimeouts{.connect = 5s, .send = 30s, .receive = 360s})));
    ASSERT_TRUE(pumpUntil([&] { return server.heldRequests() == 1; }));
    // The client has heard that its upload is complete once its receive time-out runs in place of its
    // send time-out (the clock stands still meanwhile).
    ASSERT_TRUE(pumpUntil([&] { return clock->untilNextDue() == 360s; }))
        << (clock->untilNextDue() ? clock->untilNextDue()->count() : -1);
    // Seven steps of 50 s make 350 s, 10 s below the limit; pumping after each gives a wrongly
    // armed timer the chance to end the request.
    for (int i = 0; i < 7; ++i) {
        clock->advance(50s);
        pumpFor(5);
    }
    EXPECT_FALSE(outcome->done) << "350 s after a complete upload, within the receive time-out";
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->response);
    EXPECT_EQ(outcome->response->status, 200);
}

TEST_F(PinnedHttpClientTest, cancellationEndsARequestAtEveryStage) {
    PinnedTestServer server(serverA(), PinnedTestServer::Mode::Silent);
    const QUrl url = urlOf(server.port());

    // Cancelled before it is sent, the request must fail without opening a connection, which the
    // count of zero handshakes shows.
    auto early = std::make_shared<HttpCancellation>();
    early->cancel();
    const std::optional<HttpClientError> before =
        failureOf(HttpRequest::get(url, PeerPin::expect(fingerprintA)).withCancellation(early));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->kind(), HttpClientErrorKind::Cancelled);
    EXPECT_EQ(server.handshakesStarted(), 0);

    auto during = std::make_shared<HttpCancellation>();
    auto outcome = startPinned(
        client->send(HttpRequest::get(url, PeerPin::expect(fingerprintA)).withCancellation(during)));
    ASSERT_TRUE(pumpUntil([&] { return server.requestsReceived() == 1; }));
    EXPECT_FALSE(outcome->done);
    // cancel() completes the request before it returns: the outcome is read without pumping the
    // event loop.
    during->cancel(QStringLiteral("Slide is no longer nearby"));
    EXPECT_TRUE(outcome->done);
    EXPECT_EQ(outcome->kind(), HttpClientErrorKind::Cancelled);
    // The reason travels with the error, for whoever logs it.
    EXPECT_TRUE(QString::fromStdString(outcome->error()->what())
                    .endsWith(QStringLiteral("/vorelt/remote/info: cancelled: Slide is no longer nearby")))
        << outcome->error()->what();
}

TEST_F(PinnedHttpClientTest, aBodyPastTheRequestsCapIsAbortedWhetherItsLengthIsAnnouncedOrNot) {
    PinnedTestServer server(serverA());
    // The cap is 1,048,576 bytes and inclusive: a body of exactly that size is taken, one of
    // 1,048,577 refused. The /bytes paths announce a Content-Length; the /stream paths send none,
    // so there the client has to count as it reads.
    constexpr qint64 cap = 1024 * 1024;
    const auto capped = [&](const QString& path) {
        return HttpRequest::get(urlOf(server.port(), path), PeerPin::expect(fingerprintA))
            .withMaxBodyBytes(cap);
    };
    struct Case {
        const char* path;
        bool taken;
    };
    const Case cases[] = {
        {"/bytes/1048576", true},
        {"/stream/1048576", true},
        {"/bytes/1048577", false},
        {"/stream/1048577", false},
    };
    for (const Case& each : cases) {
        const auto outcome = startPinned(client->send(capped(QLatin1String(each.path))));
        ASSERT_TRUE(pumpUntil([&] { return outcome->done; })) << each.path;
        if (each.taken) {
            ASSERT_TRUE(outcome->response) << each.path;
            EXPECT_EQ(outcome->response->body.size(), cap) << each.path;
        } else {
            EXPECT_EQ(outcome->kind(), HttpClientErrorKind::BodyTooLarge) << each.path;
        }
    }

    // A long stream is cut off near the cap: the client closes the connection instead of reading on.
    PinnedTestServer streaming(serverA());
    const qint64 total = 64 * 1024 * 1024;
    const auto cut = startPinned(
        client->send(HttpRequest::get(urlOf(streaming.port(), QStringLiteral("/stream/%1").arg(total)),
                                      PeerPin::expect(fingerprintA))
                         .withMaxBodyBytes(cap)));
    ASSERT_TRUE(pumpUntil([&] { return cut->done; }));
    EXPECT_EQ(cut->kind(), HttpClientErrorKind::BodyTooLarge);
    // The server keeps writing while the connection is open, so its count is final only once that
    // is closed.
    ASSERT_TRUE(pumpUntil([&] { return streaming.openConnections() == 0; }));
    EXPECT_LT(streaming.streamedBytes(), total);

    // Without a cap the same stream is read to its end.
    const HttpResponse whole = sendAndWait(HttpRequest::get(
        urlOf(server.port(), QStringLiteral("/stream/%1").arg(4 * cap)), PeerPin::expect(fingerprintA)));
    EXPECT_EQ(whole.body.size(), 4 * cap);
}

TEST_F(PinnedHttpClientTest, atMostSixRequestsPerEndpointAreUnderWayAndTheRestWaitInOrder) {
    PinnedTestServer server(serverA(), PinnedTestServer::Mode::Hold);
    const QUrl url = urlOf(server.port());
    std::vector<std::shared_ptr<PinnedOutcome>> outcomes;
    // Seven of these and the cancellable one below make eight requests: six get under way and two
    // wait.
    for (int i = 0; i < 7; ++i)
        outcomes.push_back(startPinned(client->send(HttpRequest::get(url, PeerPin::learn()))));
    auto cancellation = std::make_shared<HttpCancellation>();
    auto cancelled =
        startPinned(client->send(HttpRequest::get(url, PeerPin::learn()).withCancellation(cancellation)));

    ASSERT_TRUE(pumpUntil([&] { return server.heldRequests() == 6; }));
    pumpFor(100);
    EXPECT_EQ(server.heldRequests(), 6);
    EXPECT_EQ(server.maxOpenConnections(), 6);
    EXPECT_EQ(client->activeRequests(QStringLiteral("127.0.0.1"), server.port()), 6);
    EXPECT_EQ(client->waitingRequests(QStringLiteral("127.0.0.1"), server.port()), 2);

    // A waiting request can be cancelled without ever reaching the server.
    cancellation->cancel();
    EXPECT_TRUE(cancelled->done);
    EXPECT_EQ(cancelled->kind(), HttpClientErrorKind::Cancelled);

    // The six answers free places for the last waiting request. releaseHeld empties the held list,
    // so a count of 1 means the seventh has arrived; it needs a release of its own.
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return server.heldRequests() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(),
                           [](const auto& outcome) { return outcome->done; });
    }));
    for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome->response) << (outcome->error() ? outcome->error()->what() : "");
        EXPECT_EQ(outcome->response->status, 200);
    }
    // Seven and not eight: the cancelled request never reached the server.
    EXPECT_EQ(server.requestsReceived(), 7);
    EXPECT_LE(server.maxOpenConnections(), 6);
    EXPECT_EQ(client->activeRequests(QStringLiteral("127.0.0.1"), server.port()), 0);
}

TEST_F(PinnedHttpClientTest, destroyingTheClientCancelsItsRequests) {
    PinnedTestServer server(serverA(), PinnedTestServer::Mode::Silent);
    auto outcome =
        startPinned(client->send(HttpRequest::get(urlOf(server.port()), PeerPin::expect(fingerprintA))));
    ASSERT_TRUE(pumpUntil([&] { return server.requestsReceived() == 1; }));
    // The count covers the whole process, so 1 also requires that workers of earlier tests have
    // ended. Without this check, the later wait for zero would prove nothing.
    EXPECT_EQ(networkWorkerThreads(), 1);
    // Destroying the client completes the request at once; the outcome is checked before the event
    // loop runs again.
    client.reset();
    EXPECT_TRUE(outcome->done);
    EXPECT_EQ(outcome->kind(), HttpClientErrorKind::Cancelled);

    // The manager's worker thread must be gone before the application object is, or it runs on
    // into the application's teardown.
    deleteDeferredObjects();
    EXPECT_TRUE(networkWorkerThreadsEnd());
}

TEST_F(PinnedHttpClientTest, sendsOnlyToHttpsAndNeverWithoutAFingerprintToExpect) {
    EXPECT_THROW(sendAndWait(HttpRequest::get(QUrl(QStringLiteral("http://127.0.0.1:9/")), PeerPin::learn())),
                 std::invalid_argument);
    // QString() names no fingerprint. The request then ends as a handshake error, as with a pin
    // that does not match; it is not turned into a learning request.
    const std::optional<HttpClientError> error =
        failureOf(HttpRequest::get(QUrl(QStringLiteral("https://127.0.0.1:9/")), PeerPin::expect(QString())));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpClientErrorKind::Handshake);
}

// Both PEM forms hold the client's key, so each must give an identity equal to the shared one: the
// comparison must not depend on the key's encoding. In each failing call just one argument is bad,
// which shows that key and certificate are both checked.
TEST(PinnedTlsIdentity, readsBothKeyFormsAndRefusesAnythingElse) {
    const TestIdentity& identity = clientIdentity();
    const QByteArray pkcs8KeyPem = TestIdentity::file(QStringLiteral("client.pkcs8.key.pem"));
    EXPECT_EQ(TlsIdentity::fromPem(pkcs8KeyPem, identity.certificatePem), identity.tls);
    EXPECT_EQ(TlsIdentity::fromPem(identity.privateKeyPem, identity.certificatePem), identity.tls);
    EXPECT_THROW(TlsIdentity::fromPem("not a key", identity.certificatePem), std::invalid_argument);
    EXPECT_THROW(TlsIdentity::fromPem(pkcs8KeyPem, "not a certificate"), std::invalid_argument);
}

} // namespace

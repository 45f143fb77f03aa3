/*
 * Checks the wait for an HTTPS server to become ready against a real server on a loopback port the
 * system picks. The fixture's route counts its requests and answers with the status a test chose:
 * 412 ends the wait at once, while 200 is retried until the attempts run out. Server and probe
 * share one fake clock, so the pause between attempts passes only when a test advances it, whereas
 * the traffic itself needs the running event loop.
 */
#include "network/server/ReadinessProbe.h"
#include "network/server/HttpServer.h"
#include "network/server/ServerReadinessError.h"
#include "support/FakeClock.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QCoro::Task<ServerResponse> answerInfo(std::shared_ptr<int> requests, int status, ServerRequest) {
    ++*requests;
    co_return ServerResponse::plainText(status, QStringLiteral("x"));
}

// Makes the outcome pollable: done is set after success and after a ServerReadinessError, but
// stays false on another exception. The tests discard the returned task, so the pointers must stay
// valid until done is set.
QCoro::Task<> captureFailure(QCoro::Task<> task, std::string* failure, QUrl* uri, bool* done) {
    try {
        co_await std::move(task);
    } catch (const ServerReadinessError& error) {
        *failure = error.what();
        *uri = error.uri();
    }
    *done = true;
}

class ReadinessProbeTest : public ::testing::Test {
protected:
    quint16 startAnswering(int status) {
        auto router = std::make_shared<HttpRouter>();
        router->get(QStringLiteral("/vorelt/remote/info"),
                    [requests = requests, status](ServerRequest request) {
                        return answerInfo(requests, status, std::move(request));
                    });
        server = std::make_unique<HttpServer>(router, clock);
        server->listen(QHostAddress::LocalHost, 0, TestIdentity::named(QStringLiteral("server")).tls);
        return server->port();
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<int> requests = std::make_shared<int>(0);
    std::unique_ptr<HttpServer> server;
};

TEST_F(ReadinessProbeTest, aServerAnswering412IsReadyAtTheFirstAttempt) {
    const quint16 port = startAnswering(412);
    test::waitFor(ReadinessProbe(clock).waitUntilReady(QStringLiteral("abc"), port));
    EXPECT_EQ(*requests, 1);
    EXPECT_EQ(ReadinessProbe::targetOf(port, QStringLiteral("abc")).toString(),
              QStringLiteral("https://127.0.0.1:%1/vorelt/remote/info?deviceId=abc").arg(port));
}

TEST_F(ReadinessProbeTest, givesUpAfterTwentyAttemptsFiftyMillisecondsApartWithTheLastStatus) {
    const quint16 port = startAnswering(200);
    std::string failure;
    QUrl uri;
    bool done = false;
    captureFailure(ReadinessProbe(clock).waitUntilReady(QStringLiteral("abc"), port), &failure, &uri, &done);
    for (int attempt = 1; attempt <= 20; ++attempt) {
        // The request is counted before its response is read, so the closed connection is awaited
        // too. A clock step taken before the pause has begun would not count towards it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return *requests == attempt && server->connectionCount() == 0; }, 10'000))
            << attempt;
        // The twentieth attempt has no pause after it, so done follows without another clock step.
        if (attempt < 20) {
            EXPECT_FALSE(done);
            // Each pause is exactly 50 ms: a step short of it starts no new attempt.
            clock->advance(49ms);
            EXPECT_FALSE(QTest::qWaitFor([&] { return *requests > attempt; }, 20));
            clock->advance(1ms);
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    EXPECT_EQ(*requests, 20);
    EXPECT_EQ(failure, "HTTPS server did not become ready: Unexpected HTTPS readiness response: 200");
    EXPECT_EQ(uri, ReadinessProbe::targetOf(port, QStringLiteral("abc")));
}

TEST_F(ReadinessProbeTest, aFailedConnectionIsTheRecordedError) {
    const quint16 port = startAnswering(412);
    server->close();
    std::string failure;
    QUrl uri;
    bool done = false;
    ReadinessProbe::Options options;
    // With a single attempt there is no pause, and the clock can stand still.
    options.attempts = 1;
    captureFailure(ReadinessProbe(clock, options).waitUntilReady(QStringLiteral("abc"), port), &failure, &uri,
                   &done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    EXPECT_EQ(failure, "HTTPS server did not become ready: Connection refused");
}

} // namespace

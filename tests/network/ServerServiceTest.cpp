#include "network/server/ServerService.h"
#include "core/logging/LogHub.h"
#include "core/settings/ComputerName.h"
#include "core/settings/SettingsNotifier.h"
#include "support/NetworkTestContainer.h"
#include "network/fixtures/TlsTestClient.h"
#include "network/server/HttpServerError.h"
#include "network/server/ServerNotRunningError.h"
#include "network/server/ServerReadinessError.h"
#include "support/WaitFor.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool portIsFree(quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, port);
}

QCoro::Task<> failWith(std::string message) {
    throw std::runtime_error(message);
    co_return;
}

QCoro::Task<> waitFor(std::shared_ptr<Completion> gate) {
    co_await gate->wait();
}

QCoro::Task<> count(std::shared_ptr<QStringList> calls, QString name) {
    calls->append(name);
    co_return;
}

// Records what the "Server" logger says.
class ServerLog {
public:
    ServerLog()
        : handle_(LogHub::root().listen([this](const LogRecord& record) {
            if (record.loggerName == QStringLiteral("Server"))
                lines.append(record.message);
        })) {}
    ~ServerLog() { LogHub::root().unlisten(handle_); }

    QStringList lines;

private:
    int handle_;
};

class ServerServiceTest : public ::testing::Test {
protected:
    ServerService::Options options() {
        ServerService::Options made;
        made.hooks =
            ServerHooks{[calls = calls] { return count(calls, QStringLiteral("end outgoing")); },
                        [calls = calls] { return count(calls, QStringLiteral("end incoming")); },
                        [calls = calls](int port) { calls->append(QStringLiteral("mdns %1").arg(port)); },
                        [calls = calls] { return count(calls, QStringLiteral("stop mdns")); }};
        made.bindAddress = QHostAddress::LocalHost;
        return made;
    }

    std::unique_ptr<ServerService> makeService(ServerService::Options made) {
        return std::make_unique<ServerService>(*world.container, std::move(made));
    }

    NetworkTestContainer world;
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
};

TEST_F(ServerServiceTest, startsOnAllIpv4InterfacesServesTheInfoRouteAndStops) {
    ServerLog log;
    ServerService::Options made = options();
    made.bindAddress = QHostAddress::AnyIPv4;
    auto service = makeService(made);
    const quint16 port = freePort();

    const std::optional<ServerState> started =
        test::waitFor(service->start(QStringLiteral("  Desk  "), port));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->alias, QStringLiteral("Desk"));
    EXPECT_EQ(started->port, port);
    EXPECT_EQ(service->state(), started);
    EXPECT_FALSE(started->hasPendingPairing());
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("Starting server..."),
                                      QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(port)}));
    EXPECT_EQ(*calls, QStringList{QStringLiteral("mdns %1").arg(port)});

    const QString fingerprint = NetworkTestContainer::identity().certificateHash;
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    EXPECT_EQ(client.socket().peerCertificate().digest(QCryptographicHash::Sha1).toHex(),
              fingerprint.toLatin1());
    client.send(TlsTestClient::get("/vorelt/remote/info"));
    const std::optional<RawResponse> info = client.readResponse();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_EQ(info->header("content-type"), "application/json");
    EXPECT_EQ(info->body, QStringLiteral(R"({"alias":"Desk","deviceModel":"Test OS 1","deviceType":"linux",)"
                                         R"("fingerprint":"%1","port":%2,"version":"V10"})")
                              .arg(fingerprint)
                              .arg(port)
                              .toUtf8());
    client.send(TlsTestClient::get("/vorelt/remote/info?deviceId=" + fingerprint.toLatin1()));
    const std::optional<RawResponse> self = client.readResponse();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->status, 412);
    EXPECT_EQ(self->body, R"({"message":"Self-discovered"})");
    client.send(TlsTestClient::get("/vorelt/remote/nothing"));
    const std::optional<RawResponse> missing = client.readResponse();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "Route not found");

    log.lines.clear();
    EXPECT_FALSE(test::waitFor(service->start(QStringLiteral("Other"), freePort())));
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Server already running.")});
    EXPECT_EQ(service->state(), started);

    log.lines.clear();
    test::waitFor(service->stop());
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("Stopping server..."), QStringLiteral("Server stopped.")}));
    EXPECT_EQ(calls->mid(1), (QStringList{QStringLiteral("end outgoing"), QStringLiteral("end incoming"),
                                          QStringLiteral("stop mdns")}));
    EXPECT_TRUE(client.waitForDisconnected());
    EXPECT_TRUE(portIsFree(port));
}

TEST_F(ServerServiceTest, aPortOutsideTheRangeBecomes41287AndABlankAliasTheDefault) {
    for (const int port : {0, -1, 65536, 70000})
        EXPECT_EQ(ServerService::effectivePort(port), 41287) << port;
    for (const int port : {1, 8080, 65535})
        EXPECT_EQ(ServerService::effectivePort(port), port);

    auto service = makeService(options());
    const QString computer = test::waitFor(computerName()).trimmed();
    const std::optional<ServerState> started =
        test::waitFor(service->start(QStringLiteral("   "), freePort()));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->alias, computer.isEmpty() ? QStringLiteral("My Device") : computer);
    test::waitFor(service->stop());

    if (!portIsFree(41287))
        GTEST_SKIP() << "port 41287 is in use on this machine";
    const std::optional<ServerState> fallback = test::waitFor(service->start(QStringLiteral("Desk"), 70000));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->port, 41287);
    EXPECT_EQ(fallback->httpServer->port(), 41287);
    test::waitFor(service->stop());
}

TEST_F(ServerServiceTest, aReadinessFailureFailsTheStartAndFreesThePort) {
    ServerService::Options made = options();
    made.readiness = [](QString, quint16 port) -> QCoro::Task<> {
        throw ServerReadinessError(
            "HTTPS server did not become ready: Unexpected HTTPS readiness response: 200",
            QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port)));
        co_return;
    };
    auto service = makeService(made);
    const quint16 port = freePort();
    try {
        test::waitFor(service->start(QStringLiteral("Desk"), port));
        ADD_FAILURE() << "the start succeeded";
    } catch (const ServerReadinessError& error) {
        EXPECT_STREQ(error.what(),
                     "HTTPS server did not become ready: Unexpected HTTPS readiness response: 200");
    }
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_TRUE(portIsFree(port));
    EXPECT_TRUE(calls->isEmpty());
}

TEST_F(ServerServiceTest, aTakenPortFailsTheStartWithTheSystemsReason) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    auto service = makeService(options());
    try {
        test::waitFor(service->start(QStringLiteral("Desk"), squatter.serverPort()));
        ADD_FAILURE() << "the start succeeded";
    } catch (const HttpServerError& error) {
        EXPECT_NE(std::string(error.what()).find("already in use"), std::string::npos) << error.what();
    }
    EXPECT_EQ(service->state(), std::nullopt);
}

TEST_F(ServerServiceTest, stopClosesTheServerWhateverACleanUpStepThrowsAndReportsTheFirstFailure) {
    ServerService::Options made = options();
    made.hooks.endOutgoingSession = [] { return failWith("the display did not answer"); };
    made.hooks.stopMdns = [] { return failWith("the daemon is gone"); };
    auto service = makeService(made);
    const quint16 port = freePort();
    ASSERT_TRUE(test::waitFor(service->start(QStringLiteral("Desk"), port)));
    ServerLog log;
    try {
        test::waitFor(service->stop());
        ADD_FAILURE() << "the stop reported no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the display did not answer");
    }
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_TRUE(portIsFree(port));
    EXPECT_TRUE(calls->contains(QStringLiteral("end incoming")));
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("Stopping server..."),
                           QStringLiteral("Could not end the outgoing session while stopping the server"),
                           QStringLiteral("Could not stop DNS-SD while stopping the server"),
                           QStringLiteral("Server stopped.")}));
}

TEST_F(ServerServiceTest, startStopAndRestartRunOneAfterAnother) {
    auto gate = std::make_shared<Completion>();
    ServerService::Options made = options();
    made.readiness = [gate](QString, quint16) { return waitFor(gate); };
    auto service = makeService(made);
    const quint16 first = freePort();

    bool started = false;
    bool stopped = false;
    std::optional<ServerState> startedState;
    auto starting = [](ServerService* s, quint16 port, bool* done,
                       std::optional<ServerState>* state) -> QCoro::Task<> {
        *state = co_await s->start(QStringLiteral("Desk"), port);
        *done = true;
    };
    auto stopping = [](ServerService* s, bool* done) -> QCoro::Task<> {
        co_await s->stop();
        *done = true;
    };
    starting(service.get(), first, &started, &startedState);
    stopping(service.get(), &stopped);
    QTest::qWait(20);
    EXPECT_FALSE(started);
    EXPECT_FALSE(stopped);
    gate->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started && stopped; }, 10'000));
    EXPECT_TRUE(startedState);
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_TRUE(portIsFree(first));

    const quint16 second = freePort();
    test::waitFor(world.container->get(settingsProvider).setPort(second));
    ASSERT_TRUE(test::waitFor(service->start(QStringLiteral("Desk"), first)));
    const std::optional<ServerState> restarted = test::waitFor(service->restart());
    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->port, second);
    EXPECT_EQ(restarted->alias, QStringLiteral("Test Desk"));
    EXPECT_TRUE(portIsFree(first));
    test::waitFor(service->stop());
}

TEST_F(ServerServiceTest, theContextGivesTheRunningStateAndChangesOnlyItsPairing) {
    auto service = makeService(options());
    const ServerContext& context = service->context();
    EXPECT_THROW(context.runningState(), ServerNotRunningError);
    context.update([](const std::optional<ServerState>& state) {
        EXPECT_FALSE(state);
        return state;
    });
    EXPECT_EQ(service->state(), std::nullopt);

    ASSERT_TRUE(test::waitFor(service->start(QStringLiteral("Desk"), freePort())));
    auto channel = std::make_shared<PairResponseChannel>();
    context.update([channel](const std::optional<ServerState>& state) {
        return state->withPendingPairing(QStringLiteral("peer"), channel);
    });
    EXPECT_TRUE(context.runningState().hasPendingPairing());
    EXPECT_EQ(context.runningState().pairFingerprint, QStringLiteral("peer"));
    context.update([](const std::optional<ServerState>&) { return std::optional<ServerState>(); });
    ASSERT_TRUE(service->state());
    context.update([](const std::optional<ServerState>& state) { return state->withoutPendingPairing(); });
    EXPECT_FALSE(context.runningState().hasPendingPairing());
    test::waitFor(service->stop());
}

TEST(PairResponseChannel, takesOneAnswerAndClosing) {
    PairResponseChannel channel;
    EXPECT_TRUE(channel.deliver(true));
    EXPECT_FALSE(channel.deliver(false));
    EXPECT_EQ(test::waitFor(channel.answer()), true);
    PairResponseChannel closed;
    closed.close();
    EXPECT_TRUE(closed.isClosed());
    EXPECT_FALSE(closed.deliver(true));
    EXPECT_EQ(test::waitFor(closed.answer()), std::nullopt);
}

} // namespace

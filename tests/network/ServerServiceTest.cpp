/*
 * Runs the server service on real sockets of this machine and checks how it starts, serves, stops,
 * restarts and fails. The fixture builds each service from the providers of a test container, with
 * an in-memory DNS-SD backend and sessions that record their calls. A test can then compare the
 * service's state with its log lines, the advertised port and the system's own list of listening
 * sockets. Coroutines are mostly driven to their end with test::waitFor; where two operations have
 * to overlap, they are started without waiting and held at a gate.
 */
#include "network/server/ServerService.h"
#include "core/async/ClockProvider.h"
#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/logging/LogHub.h"
#include "core/settings/ComputerName.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowActionsProvider.h"
#include "fakes/FakeDnsSd.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/fixtures/TlsTestClient.h"
#include "network/mdns/MdnsProvider.h"
#include "network/mdns/MdnsService.h"
#include "network/pairing/DeviceNetworkUiProvider.h"
#include "network/pairing/PairingIdGeneratorProvider.h"
#include "network/records/DeviceInfoProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/server/HttpServerError.h"
#include "network/server/ServerNotRunningError.h"
#include "network/server/ServerReadinessError.h"
#include "network/server/ServerSessions.h"
#include "support/NetworkTestContainer.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A free port, held for as long as this lives by a socket of the test's own that shares its address
// and never listens: the server under test can bind it and listen there, while the machine gives it to no
// other program's connection, as it might between a probe that lets go and the server's bind.
class FreePort {
public:
    // Port 0 makes the system choose the number, which localPort() then reports. A bind that did
    // not share its address would make the server's own bind fail.
    FreePort() { holder_.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::ShareAddress); }
    quint16 number() const { return holder_.localPort(); }

private:
    QTcpSocket holder_;
};

// Tries a real listen on all IPv4 interfaces. The probe closes as it leaves scope, so the port is
// free again by the time the caller has the answer.
bool canListenOn(quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, port);
}

// Whether no socket of this machine listens on the port any more. (A listen of its own would also fail
// while another program's outgoing connection holds the port as its local one: those come from the
// same range as the free ports the tests pick, and a loaded machine has many.)
bool portIsFree(quint16 port) {
    // The tables write a port as four upper-case hex digits after a colon: 80 is searched for as
    // ":0050", 41287 as ":A147". The colon keeps the match from starting inside the address.
    const QByteArray localPort = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    // A listener on an IPv6 socket appears only in the second table, even when it accepts IPv4
    // connections too.
    for (const QString& table : {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // sl local_address rem_address st ...; state 0A is LISTEN.
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Columns are padded with runs of spaces, and simplified() folds these so that the
            // indexes hold. The size check drops the empty piece after the last newline; the
            // header line has no port in its second column.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields[1].endsWith(localPort) && fields[3] == "0A")
                return false;
        }
    }
    return true;
}

// The gate is taken by value, so the coroutine owns a share of it while suspended, whatever
// happens to the caller's pointer.
QCoro::Task<> waitFor(std::shared_ptr<Completion> gate) {
    co_await gate->wait();
}

// Gallery sessions that only record being ended, and may fail to end the outgoing one.
class RecordingSessions : public ServerSessions {
public:
    // Adds nothing to the router: the tests here ask only for device routes and for one that does
    // not exist.
    void registerRoutes(HttpRouter&) override {}
    QCoro::Task<> endOutgoingSession() override {
        // Noted before the throw below, so a call that fails still appears in the list.
        calls.append(QStringLiteral("end outgoing"));
        if (outgoingFailure)
            throw std::runtime_error(*outgoingFailure);
        // This makes the body a coroutine, so the exception above is kept in the task and reaches
        // the caller at its co_await instead of leaving the call itself.
        co_return;
    }
    QCoro::Task<> endIncomingSession() override {
        calls.append(QStringLiteral("end incoming"));
        co_return;
    }

    QStringList calls;
    // Empty lets the step succeed; a value becomes the what() text of the error.
    std::optional<std::string> outgoingFailure;
};

// Records what the "Server" logger says.
class ServerLog {
public:
    // The listener holds this object's address, so the object must stay where it was built until
    // the destructor removes the listener. Only records made after construction are collected.
    ServerLog()
        : handle_(LogHub::root().listen([this](const LogRecord& record) {
            if (record.loggerName == QStringLiteral("Server"))
                lines.append(record.message);
        })) {}
    ~ServerLog() { LogHub::root().unlisten(handle_); }

    QStringList lines;

private:
    // Declared after the list, so the list already exists when the listener is registered.
    int handle_;
};

// A server over the program's services, with gallery sessions that record their ends and a DNS-SD daemon
// in memory.
class ServerServiceTest : public ::testing::Test {
protected:
    // Loopback keeps the tests' servers out of reach of other machines; a test that needs all
    // interfaces changes the address itself.
    ServerOptions options() {
        ServerOptions made;
        made.bindAddress = QHostAddress::LocalHost;
        return made;
    }

    std::unique_ptr<ServerService> makeService(ServerOptions made) {
        ProviderContainer& c = *world.container;
        return makeService(std::move(made), Lazy<MdnsService>::fromProvider(c, mdnsProvider));
    }
    std::unique_ptr<ServerService> makeService(ServerOptions made, Lazy<MdnsService> mdns) {
        ProviderContainer& c = *world.container;
        // The service is built from these routes, so it cannot be handed to them yet: its Lazy
        // stays empty here, as does the registrar's.
        DeviceRoutes::Dependencies routes{
            {c.read(deviceInfoProvider), Lazy<NearbyDevicesNotifier>::fromProvider(c, nearbyDevicesProvider),
             c.read(favoritesProvider), c.read(settingsProvider), c.read(pairingIdGeneratorProvider),
             Lazy<DeviceNetworkUi>::fromProvider(c, deviceNetworkUiProvider),
             c.read(appWindowActionsProvider), c.read(clockProvider), Lazy<ServerService>()},
            Lazy<AnnouncedDeviceRegistrar>()};
        return std::make_unique<ServerService>(ServerService::Dependencies{
            c.read(securityProvider), c.read(settingsProvider), c.read(clockProvider), std::move(mdns),
            Lazy<ServerSessions>::of(sessions), std::move(routes), std::move(made)});
    }

    // Whether DNS-SD advertises the port and browses.
    bool advertisingAndBrowsing(int port) const {
        // Looks at the latest registration and browser only, so earlier ones that were stopped do
        // not count against a server started again.
        const FakeDnsSdRegistration* registration = dnsSd->lastRegistration();
        const FakeDnsSdBrowser* browser = dnsSd->lastBrowser();
        return registration && !registration->stopped && registration->port == port && browser &&
               !browser->stopped;
    }
    bool dnsSdStopped() const {
        // A QPointer turns null once its object is deleted, and a deleted registration counts as
        // stopped. The result is also true when nothing was ever registered.
        for (const QPointer<FakeDnsSdRegistration>& registration : dnsSd->registrations) {
            if (registration && !registration->stopped)
                return false;
        }
        for (const QPointer<FakeDnsSdBrowser>& browser : dnsSd->browsers) {
            if (browser && !browser->stopped)
                return false;
        }
        return true;
    }

    // Must stay above the container, whose initializer uses it: members are built in the order of
    // their declaration.
    std::shared_ptr<FakeDnsSdBackend> dnsSd = std::make_shared<FakeDnsSdBackend>();
    NetworkTestContainer world{{overrideProvider<DnsSdBackend>(dnsSdBackendProvider, dnsSd)}};
    std::shared_ptr<RecordingSessions> sessions = std::make_shared<RecordingSessions>();
};

// Takes one server through start, requests, a refused second start and stop. The steps share the
// port, the client and the log, so their order matters.
TEST_F(ServerServiceTest, startsOnAllIpv4InterfacesServesTheInfoRouteAndStops) {
    ServerLog log;
    ServerOptions made = options();
    made.bindAddress = QHostAddress::AnyIPv4;
    auto service = makeService(made);
    const FreePort held;
    const quint16 port = held.number();

    const std::optional<ServerState> started =
        test::waitFor(service->start(QStringLiteral("  Desk  "), port));
    ASSERT_TRUE(started);
    // The spaces around the given alias are trimmed before it reaches the state, and the info
    // answer further down shows the trimmed form too.
    EXPECT_EQ(started->alias, QStringLiteral("Desk"));
    EXPECT_EQ(started->port, port);
    EXPECT_EQ(service->state(), started);
    EXPECT_FALSE(started->hasPendingPairing());
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("Starting server..."),
                                      QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(port)}));
    EXPECT_TRUE(advertisingAndBrowsing(port));

    const QString fingerprint = NetworkTestContainer::identity().certificateHash;
    TlsTestClient client;
    ASSERT_TRUE(client.connectTo(port));
    // The fingerprint is the SHA-1 digest of the certificate in lower-case hex, so a match shows
    // that the server presents the identity's own certificate.
    EXPECT_EQ(client.socket().peerCertificate().digest(QCryptographicHash::Sha1).toHex(),
              fingerprint.toLatin1());
    client.send(TlsTestClient::get("/vorelt/remote/info"));
    const std::optional<RawResponse> info = client.readResponse();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_EQ(info->header("content-type"), "application/json");
    // Compared as text, so the order of the keys and the lack of spaces are part of what is
    // checked, not just the values.
    EXPECT_EQ(info->body, QStringLiteral(R"({"alias":"Desk","deviceModel":"Test OS 1","deviceType":"linux",)"
                                         R"("fingerprint":"%1","port":%2,"version":"V10"})")
                              .arg(fingerprint)
                              .arg(port)
                              .toUtf8());
    // A caller that gives the server's own fingerprint is the device finding itself, and is turned
    // away with 412 instead of getting the details.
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
    // A start while running gives an empty result, not an error, and leaves the first server
    // alone. The temporary FreePort lives to the end of the full expression, so it holds its port
    // for as long as waitFor runs.
    EXPECT_FALSE(test::waitFor(service->start(QStringLiteral("Other"), FreePort().number())));
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Server already running.")});
    EXPECT_EQ(service->state(), started);

    log.lines.clear();
    test::waitFor(service->stop());
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("Stopping server..."), QStringLiteral("Server stopped.")}));
    // The whole list is compared, so the outgoing session has to end before the incoming one.
    EXPECT_EQ(sessions->calls, (QStringList{QStringLiteral("end outgoing"), QStringLiteral("end incoming")}));
    EXPECT_TRUE(dnsSdStopped());
    // The client has not closed its side, so this disconnect comes from the server's stop.
    EXPECT_TRUE(client.waitForDisconnected());
    EXPECT_TRUE(portIsFree(port));
}

TEST_F(ServerServiceTest, aPortOutsideTheRangeBecomes41287AndABlankAliasTheDefault) {
    // Takes the values next to each limit: 0 and 65536 are the first outside, 1 and 65535 the last
    // inside. Zero must not get through, as a socket would read it as "any free port".
    for (const int port : {0, -1, 65536, 70000})
        EXPECT_EQ(ServerService::effectivePort(port), 41287) << port;
    for (const int port : {1, 8080, 65535})
        EXPECT_EQ(ServerService::effectivePort(port), port);

    auto service = makeService(options());
    const QString computer = test::waitFor(computerName()).trimmed();
    const std::optional<ServerState> started =
        test::waitFor(service->start(QStringLiteral("   "), FreePort().number()));
    ASSERT_TRUE(started);
    // A blank alias falls back to the computer's name, and to "My Device" where the machine gives
    // none.
    EXPECT_EQ(started->alias, computer.isEmpty() ? QStringLiteral("My Device") : computer);
    test::waitFor(service->stop());

    // Other runs of this suite on the machine may take the default port at the same moment.
    QLockFile defaultPort(QDir::temp().filePath(QStringLiteral("vistrela-server-test-41287.lock")));
    // The lock works between processes and is held until the test ends, which is after the last
    // stop has given the port back.
    ASSERT_TRUE(defaultPort.tryLock(60'000));
    // The lock keeps out only those who take it. An unrelated program may still hold the port, and
    // that skips the rest of the test rather than failing it.
    if (!canListenOn(41287))
        GTEST_SKIP() << "port 41287 is in use on this machine";
    // The port has to arrive in a type wider than 16 bits: cut down to quint16, 70000 would become
    // 4464 and pass as valid.
    const std::optional<ServerState> fallback = test::waitFor(service->start(QStringLiteral("Desk"), 70000));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->port, 41287);
    EXPECT_EQ(fallback->httpServer->port(), 41287);
    test::waitFor(service->stop());
}

TEST_F(ServerServiceTest, aReadinessFailureFailsTheStartAndFreesThePort) {
    ServerOptions made = options();
    // Takes the place of the readiness probe that the start awaits, and fails as if the server had
    // given a wrong answer.
    made.readiness = [](QString, quint16 port) -> QCoro::Task<> {
        throw ServerReadinessError(
            "HTTPS server did not become ready: Unexpected HTTPS readiness response: 200",
            QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port)));
        co_return;
    };
    auto service = makeService(made);
    const FreePort held;
    const quint16 port = held.number();
    // Catching by hand lets the text be compared as well as the type. ADD_FAILURE is needed
    // because a start that succeeds would otherwise skip the catch and pass.
    try {
        test::waitFor(service->start(QStringLiteral("Desk"), port));
        ADD_FAILURE() << "the start succeeded";
    } catch (const ServerReadinessError& error) {
        EXPECT_STREQ(error.what(),
                     "HTTPS server did not become ready: Unexpected HTTPS readiness response: 200");
    }
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_TRUE(portIsFree(port));
    // The list is empty, not just full of stopped entries, which shows that advertising waits
    // until the probe has passed.
    EXPECT_TRUE(dnsSd->registrations.empty()) << "no DNS-SD for a server that did not start";
}

TEST_F(ServerServiceTest, aTakenPortFailsTheStartWithTheSystemsReason) {
    // A listening socket, unlike the merely bound one in FreePort, does block the server's bind.
    // It uses loopback because options() does too.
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
    sessions->outgoingFailure = "the display did not answer";
    ProviderContainer& c = *world.container;
    // The start succeeds through the first function. The second throws, and the stop meets that
    // error when it comes to DNS-SD.
    auto service =
        makeService(options(), Lazy<MdnsService>([&c] { return c.read(mdnsProvider); },
                                                 []() -> std::shared_ptr<MdnsService> {
                                                     throw std::runtime_error("the daemon is gone");
                                                 }));
    const FreePort held;
    const quint16 port = held.number();
    ASSERT_TRUE(test::waitFor(service->start(QStringLiteral("Desk"), port)));
    // Created after the start, so that only the lines of the stop are compared below.
    ServerLog log;
    try {
        test::waitFor(service->stop());
        ADD_FAILURE() << "the stop reported no failure";
    } catch (const std::runtime_error& error) {
        // Two steps fail, but the caller gets only the first error; the second is known from the
        // log alone.
        EXPECT_STREQ(error.what(), "the display did not answer");
    }
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_TRUE(portIsFree(port));
    EXPECT_TRUE(sessions->calls.contains(QStringLiteral("end incoming")));
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("Stopping server..."),
                           QStringLiteral("Could not end the outgoing session while stopping the server"),
                           QStringLiteral("Could not stop DNS-SD while stopping the server"),
                           QStringLiteral("Server stopped.")}));
}

TEST_F(ServerServiceTest, startStopAndRestartRunOneAfterAnother) {
    auto gate = std::make_shared<Completion>();
    bool probed = false;
    ServerOptions made = options();
    // Notes that the probe was reached, then holds the start at the gate. This lambda is no
    // coroutine itself: it passes the gate on by value, so nothing suspended depends on its
    // captures.
    made.readiness = [gate, &probed](QString, quint16) {
        probed = true;
        return waitFor(gate);
    };
    auto service = makeService(made);
    const FreePort heldFirst;
    const quint16 first = heldFirst.number();

    bool started = false;
    bool stopped = false;
    std::optional<ServerState> startedState;
    // These lambdas capture nothing, because parameters are copied into the coroutine frame while
    // captures stay behind in the lambda. The flags they point to must outlive both coroutines,
    // which the later wait for both ensures.
    auto starting = [](ServerService* s, quint16 port, bool* done,
                       std::optional<ServerState>* state) -> QCoro::Task<> {
        *state = co_await s->start(QStringLiteral("Desk"), port);
        *done = true;
    };
    auto stopping = [](ServerService* s, bool* done) -> QCoro::Task<> {
        co_await s->stop();
        *done = true;
    };
    // A QCoro task starts when called and runs on after its handle is dropped, so the stop is
    // requested while the start is still under way.
    starting(service.get(), first, &started, &startedState);
    stopping(service.get(), &stopped);
    // The start waits for its readiness probe, and the stop behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probed; }, 10'000));
    // Gives a stop that failed to wait its turn the time to finish, so that the checks below would
    // notice it.
    QTest::qWait(20);
    EXPECT_FALSE(started);
    EXPECT_FALSE(stopped);
    gate->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started && stopped; }, 10'000));
    // A state from the start but none afterwards proves the order: had the stop run first, the
    // server would still be running.
    EXPECT_TRUE(startedState);
    EXPECT_EQ(service->state(), std::nullopt);
    EXPECT_TRUE(portIsFree(first));

    const FreePort heldSecond;
    const quint16 second = heldSecond.number();
    // The settings get the second port while the server is started on the first, with another
    // alias. Coming back on the second port as "Test Desk" shows that restart reads the settings
    // and not the previous state.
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
    // Without a server the callback receives an empty state, so a callback that dereferences it,
    // like the next one, needs a running server.
    context.update([](const std::optional<ServerState>& state) {
        EXPECT_FALSE(state);
        return state;
    });
    EXPECT_EQ(service->state(), std::nullopt);

    ASSERT_TRUE(test::waitFor(service->start(QStringLiteral("Desk"), FreePort().number())));
    auto channel = std::make_shared<PairResponseChannel>();
    context.update([channel](const std::optional<ServerState>& state) {
        return state->withPendingPairing(QStringLiteral("peer"), channel);
    });
    EXPECT_TRUE(context.runningState().hasPendingPairing());
    EXPECT_EQ(context.runningState().pairFingerprint, QStringLiteral("peer"));
    // Returning an empty state does not make the service forget a server that is running; the
    // update leaves the state in place.
    context.update([](const std::optional<ServerState>&) { return std::optional<ServerState>(); });
    ASSERT_TRUE(service->state());
    context.update([](const std::optional<ServerState>& state) { return state->withoutPendingPairing(); });
    EXPECT_FALSE(context.runningState().hasPendingPairing());
    test::waitFor(service->stop());
}

// The first answer wins and is kept until someone asks for it, so the later false changes nothing.
// A closed channel refuses answers and yields nullopt, which a caller can tell apart from a
// declining false.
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

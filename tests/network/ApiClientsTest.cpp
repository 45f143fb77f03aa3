/*
 * Tests the HTTPS clients against a real server on the loopback address, and the own-device record
 * against a real server service. In the client fixture every route leads to one coroutine, which
 * counts the request, may wait at a gate and then answers by path. The count shows whether a
 * request got past the TLS handshake, and the gate holds an answer back while a test moves the
 * fake clock or cancels. The remaining tests cover time-outs, address building and how the
 * own-device state follows its sources.
 */
#include "network/clients/ApiClients.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/DeviceInfo.h"
#include "core/state/ProviderContainer.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/clients/ApiUrls.h"
#include "network/clients/HttpStatusError.h"
#include "network/records/DeviceInfoProvider.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/server/HttpServer.h"
#include "network/server/JsonResponse.h"
#include "network/server/ServerOptions.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "network/tls/EndpointFingerprintCacheProvider.h"
#include "network/tls/HttpClientError.h"
#include "support/NetworkTestContainer.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The parameters are values, so the coroutine keeps the counter, gate and request alive while it
// is suspended.
QCoro::Task<ServerResponse> answer(std::shared_ptr<int> requests, std::shared_ptr<Completion> gate,
                                   ServerRequest request) {
    // Counted before the gate, so that a test can tell that a held request has arrived.
    ++*requests;
    if (gate)
        co_await gate->wait();
    if (request.path == QStringLiteral("/missing"))
        co_return jsonResponse(404, QStringLiteral("Not available"));
    // The length is given because the body contains a zero byte, at which a plain C string would
    // end.
    if (request.path == QStringLiteral("/bytes"))
        co_return ServerResponse::bytes(200, "image/jpeg", QByteArray("\xff\xd8\x00\xff\xd9", 5));
    if (request.path == QStringLiteral("/empty"))
        co_return ServerResponse::bytes(204, {}, {});
    // Echoes the authorization header, or an empty string without one, so that a test can see what
    // the client really sent.
    co_return jsonRecordResponse(200,
                                 Json{{"auth", request.header("authorization").value_or("").toStdString()}});
}

// Our server with the "server" test identity, answering every GET through answer().
class ApiClientTest : public ::testing::Test {
protected:
    ApiClientTest() {
        auto router = std::make_shared<HttpRouter>();
        for (const char* path : {"/json", "/missing", "/bytes", "/empty", "/slow"}) {
            const bool slow = QByteArray(path) == "/slow";
            // Only "/slow" gets the gate; the other paths receive null and answer without waiting.
            router->get(QString::fromLatin1(path), [this, slow](ServerRequest request) {
                return answer(requests, slow ? gate : nullptr, std::move(request));
            });
        }
        server = std::make_unique<HttpServer>(router, clock);
        // Port 0 lets the system choose a free port, which url() then reads back from the server.
        server->listen(QHostAddress::LocalHost, 0, serverIdentity.tls);
    }

    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server->port()).arg(QLatin1String(path)));
    }

    std::shared_ptr<ApiClient> client(std::optional<std::chrono::milliseconds> receive = std::nullopt) {
        return createApiClient(2s, TestIdentity::named(QStringLiteral("client")).tls, cache, clock, receive);
    }

    const TestIdentity& serverIdentity = TestIdentity::named(QStringLiteral("server"));
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<EndpointFingerprintCache> cache = std::make_shared<EndpointFingerprintCache>(clock);
    std::shared_ptr<int> requests = std::make_shared<int>(0);
    std::shared_ptr<Completion> gate = std::make_shared<Completion>();
    // Declared last and therefore destroyed first, while the gate, counter and clock that its
    // handlers use still exist.
    std::unique_ptr<HttpServer> server;
};

TEST_F(ApiClientTest, aWrongPinIsRefusedBeforeTheServerSeesTheRequestAndLearningRecordsTheCertificate) {
    auto api = client();
    try {
        // The pin is forty times "a", which does not match the server's certificate. The client
        // must give up during the handshake, so the request count stays at 0.
        test::waitFor(
            api->send(HttpRequest::get(url("/json"), PeerPin::expect(QString(40, QLatin1Char('a'))))));
        ADD_FAILURE() << "a wrong certificate was accepted";
    } catch (const HttpClientError& error) {
        EXPECT_EQ(error.kind(), HttpClientErrorKind::Handshake);
    }
    EXPECT_EQ(*requests, 0);

    // Learning accepts the unknown certificate and reports its fingerprint both in the response
    // and in the cache, under the address and port. The next request then pins exactly that
    // fingerprint.
    const HttpResponse learned = test::waitFor(api->send(HttpRequest::get(url("/json"), PeerPin::learn())));
    EXPECT_EQ(learned.peerFingerprint, serverIdentity.fingerprint);
    EXPECT_EQ(cache->observed(QStringLiteral("127.0.0.1"), server->port()), serverIdentity.fingerprint);
    const Json pinned = test::waitFor(
        api->sendForJson(HttpRequest::get(url("/json"), PeerPin::expect(serverIdentity.fingerprint))
                             .withHeader("authorization", bearerHeaders("t0k").first().second)));
    EXPECT_EQ(pinned, (Json{{"auth", "Bearer t0k"}}));
}

TEST_F(ApiClientTest, aStatusOutside2xxIsAnHttpErrorWithTheReplyAndBytesAndEmptyBodiesComeAsTheyAre) {
    auto api = client();
    const PeerPin pin = PeerPin::expect(serverIdentity.fingerprint);
    try {
        test::waitFor(api->sendForJson(HttpRequest::get(url("/missing"), pin)));
        ADD_FAILURE() << "a 404 was taken as success";
    } catch (const HttpStatusError& error) {
        EXPECT_EQ(error.status(), 404);
        // The error carries the whole reply, so a caller can still read the server's message from
        // the body.
        EXPECT_EQ(error.response().body, R"({"message":"Not available"})");
    }
    EXPECT_EQ(test::waitFor(api->send(HttpRequest::get(url("/bytes"), pin))).body,
              QByteArray("\xff\xd8\x00\xff\xd9", 5));
    // A 204 has no body to parse, and sendForJson gives a null Json for it instead of a parse
    // error.
    EXPECT_EQ(test::waitFor(api->sendForJson(HttpRequest::get(url("/empty"), pin))), Json());
}

TEST_F(ApiClientTest, errorKindsTellARefusedPortASilentPeerAndACancellationApart) {
    // The system assigns a free port and the probe's destructor closes it again, so that a
    // connection to it is refused.
    const quint16 closedPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    auto api = client(5s);
    // Gives no value when the request succeeds, so an unexpected success fails the comparison.
    // Exceptions of other types pass through to the test.
    const auto kindOf = [](QCoro::Task<HttpResponse> task) -> std::optional<HttpClientErrorKind> {
        try {
            test::waitFor(std::move(task));
        } catch (const HttpClientError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    const QUrl refused(QStringLiteral("https://127.0.0.1:%1/json").arg(closedPort));
    EXPECT_EQ(kindOf(api->send(HttpRequest::get(refused, PeerPin::learn()))),
              HttpClientErrorKind::Connection);

    std::optional<HttpClientErrorKind> silent;
    bool done = false;
    // Everything is passed as a parameter and not captured: parameters are kept in the coroutine's
    // frame, while captures would be lost with the lambda object. The results go to the caller's
    // variables because the task itself is not awaited.
    auto capture = [](std::shared_ptr<ApiClient> target, QUrl target_url,
                      std::optional<HttpClientErrorKind>* kind, bool* finished) -> QCoro::Task<> {
        try {
            co_await target->send(HttpRequest::get(target_url, PeerPin::learn()));
        } catch (const HttpClientError& error) {
            *kind = error.kind();
        }
        *finished = true;
    };
    capture(api, url("/slow"), &silent, &done);
    // The clock may move only once the server has the request. Moved earlier, the 5 s would also
    // exceed the 2 s connect time-out, and the error could be of another kind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *requests == 1; }, 10'000));
    clock->advance(5s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    EXPECT_EQ(silent, HttpClientErrorKind::ReceiveTimeout);

    auto cancellation = std::make_shared<HttpCancellation>();
    std::optional<HttpClientErrorKind> cancelled;
    done = false;
    auto cancelling = [](std::shared_ptr<ApiClient> target, HttpRequest request,
                         std::optional<HttpClientErrorKind>* kind, bool* finished) -> QCoro::Task<> {
        try {
            co_await target->send(std::move(request));
        } catch (const HttpClientError& error) {
            *kind = error.kind();
        }
        *finished = true;
    };
    cancelling(api, HttpRequest::get(url("/slow"), PeerPin::learn()).withCancellation(cancellation),
               &cancelled, &done);
    // The count is 2 because the timed-out request was the first; the refused one never reached
    // this server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *requests == 2; }, 10'000));
    cancellation->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    EXPECT_EQ(cancelled, HttpClientErrorKind::Cancelled);
    // Lets both held handlers finish, since neither the time-out nor the cancellation opened the
    // gate.
    gate->complete();
}

TEST(ApiClients, haveTheTimeOutsOfTheirUse) {
    auto clock = std::make_shared<FakeClock>();
    const ApiClients clients = ApiClients::create(TestIdentity::named(QStringLiteral("client")).tls,
                                                  std::make_shared<EndpointFingerprintCache>(clock), clock);
    // The last of the three values is the receive time-out. It is 2 s for a probe, 360 s for
    // pairing and 120 s for a session.
    EXPECT_EQ(clients.probeClient->timeouts(), (HttpTimeouts{2s, 2s, 2s}));
    EXPECT_EQ(clients.probeClient->idleTimeout(), 15s);
    EXPECT_EQ(clients.pairingClient->timeouts(), (HttpTimeouts{5s, 30s, 360s}));
    EXPECT_EQ(clients.pairingClient->idleTimeout(), 15s);
    EXPECT_EQ(clients.sessionClient->timeouts(), (HttpTimeouts{5s, 30s, 120s}));
    EXPECT_EQ(clients.sessionClient->idleTimeout(), 30s);

    // The send time-out defaults to the connect time-out and the receive time-out to none.
    const auto plain = createApiClient(3s, TestIdentity::named(QStringLiteral("client")).tls,
                                       std::make_shared<EndpointFingerprintCache>(clock), clock);
    EXPECT_EQ(plain->timeouts(), (HttpTimeouts{3s, 3s, std::nullopt}));
}

TEST(ApiClients, theProviderBuildsThemFromTheStoredIdentity) {
    NetworkTestContainer world;
    const ApiClients& clients = world.container->get(apiClientsProvider);
    ASSERT_TRUE(clients.probeClient && clients.pairingClient && clients.sessionClient);
    // Compares addresses: the client has to use the very cache object that the container provides,
    // as a separate one would not see fingerprints recorded elsewhere.
    EXPECT_EQ(&clients.sessionClient->pinnedClient().fingerprintCache(),
              world.container->read(endpointFingerprintCacheProvider).get());
}

TEST(ApiUrls, buildTheRouteAndSessionAddressesAndTheBearerHeader) {
    const Device device{QStringLiteral("10.0.0.5"), 41287,        QStringLiteral("ABCDEF"),
                        QStringLiteral("Desk"),     std::nullopt, DeviceType::Linux};
    EXPECT_EQ(apiUrl(ApiRoute::Info, QStringLiteral("192.168.1.20"), 41287),
              QUrl(QStringLiteral("https://192.168.1.20:41287/vorelt/remote/info")));
    EXPECT_EQ(apiUrlForDevice(ApiRoute::Pair, device),
              QUrl(QStringLiteral("https://10.0.0.5:41287/vorelt/remote/pair")));

    auto clock = std::make_shared<FakeClock>();
    EndpointFingerprintCache cache(clock);
    EXPECT_TRUE(cache.expectedFingerprints(device.ip, device.port).isEmpty());
    // Building a session address also has an effect: it records the device's fingerprint as the
    // expected one for its address and port. The cache is empty before the call and afterwards
    // holds "abcdef", the lower-case form of "ABCDEF".
    EXPECT_EQ(sessionApiUrl(cache, device, QStringLiteral("/gallery/session")),
              QUrl(QStringLiteral("https://10.0.0.5:41287/vorelt/remote/gallery/session")));
    EXPECT_EQ(cache.expectedFingerprints(device.ip, device.port), QStringList{QStringLiteral("abcdef")});

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    EXPECT_EQ(bearerHeaders(QStringLiteral("tok")), (Headers{{"authorization", "Bearer tok"}}));
    // An empty token still yields the header, with the space after "Bearer" kept.
    EXPECT_EQ(bearerHeaders(QString()), (Headers{{"authorization", "Bearer "}}));
}

// An address source whose list a test can swap between two refreshes; it reports no Wi-Fi address.
class FixedAddresses : public NetworkAddressSource {
public:
    std::optional<QString> wifiIp() override { return std::nullopt; }
    std::vector<InterfaceAddress> listInterfaceAddresses() override { return addresses; }
    std::vector<InterfaceAddress> addresses;
};

TEST(OwnDevice, followsTheNetworkStateAndTheServer) {
    auto options = std::make_shared<ServerOptions>();
    options->bindAddress = QHostAddress::LocalHost;
    NetworkTestContainer world({overrideProvider(serverOptionsProvider, options)});
    auto addresses = std::make_shared<FixedAddresses>();
    auto network = std::make_shared<NetworkStateNotifier>(
        addresses, world.clock, [] { return std::make_unique<ConnectivityWatcher>(); });
    ProviderContainer& container = *world.container;
    const std::shared_ptr<ServerService> server = container.read(serverProvider);
    OwnDeviceNotifier own(network, server, container.get(deviceInfoProvider),
                          NetworkTestContainer::identity().certificateHash);

    const QString fingerprint = NetworkTestContainer::identity().certificateHash;
    // Before any refresh or start the unknown parts hold placeholders: "-" for address and alias,
    // -1 for the port. Fingerprint, model and type are known from the beginning.
    EXPECT_EQ(own.state(), (Device{QStringLiteral("-"), -1, fingerprint, QStringLiteral("-"),
                                   QStringLiteral("Test OS 1"), DeviceType::Linux}));

    addresses->addresses = {{QStringLiteral("eth0"), QStringLiteral("192.168.1.7"), false}};
    // Changing the list alone announces nothing; the refresh makes the notifier read it again.
    network->refresh();
    EXPECT_EQ(own.state().ip, QStringLiteral("192.168.1.7"));

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // The probe must release the port before the server can bind to it.
    probe.close();
    const std::optional<ServerState> started = test::waitFor(server->start(QStringLiteral("Desk"), port));
    ASSERT_TRUE(started);
    EXPECT_EQ(own.state().port, started->port);
    EXPECT_EQ(own.state().alias, QStringLiteral("Desk"));
    test::waitFor(server->stop());
    // Stopping brings back the placeholders for port and alias, so the record does not go on
    // naming a port that no longer answers.
    EXPECT_EQ(own.state().port, -1);
    EXPECT_EQ(own.state().alias, QStringLiteral("-"));
}

TEST(OwnDevice, theProvidersDescribeThisComputer) {
    NetworkTestContainer world;
    EXPECT_EQ(world.container->get(deviceInfoProvider),
              (DeviceInfo{DeviceType::Linux, QStringLiteral("Test OS 1")}));
    EXPECT_EQ(world.container->get(ownDeviceProvider).state().fingerprint,
              NetworkTestContainer::identity().certificateHash);
    EXPECT_EQ(platformName().deviceType, DeviceType::Linux);
    // The container supplies a fixed model name, but platformName() asks the real system, so its
    // model is only required not to be empty.
    EXPECT_FALSE(platformName().deviceModel.isEmpty());
}

} // namespace

/*
 * Sends requests to a running server and checks the status and message of the answer together with
 * its effects: recorded neighbours, favourites, pushed pages, window calls and introductions. The
 * fixture starts the installation with a registrar that just logs, and with a fake window. Helper
 * functions build a body from one test identity, while post and get take the client certificate
 * separately, so a case can claim one device and present another. GoogleTest makes a new fixture
 * for each test, but the steps inside one test share its state, so their order matters.
 */
#include "core/platform/PlatformServices.h"
#include "core/settings/SettingsNotifier.h"
#include "network/fakes/QtPrinters.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/fixtures/RouteClient.h"
#include "network/fixtures/TestInstallation.h"
#include "network/fixtures/TlsTestClient.h"
#include "network/instance/LoopbackAccessToken.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/records/NotifyDto.h"
#include "network/records/PairDto.h"
#include "network/registry/AnnouncedDeviceRegistrar.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/server/ServerService.h"
#include "support/FakeAppWindow.h"
#include "support/WaitFor.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The device routes answer hello, pair, notify, show and info's "announce" with the conditions in the
// order they are tested. Every case goes through a real TLS connection to the running server of the
// installation "Bravo"; the caller presents the certificate of "Alpha" unless the case says otherwise.

namespace {

struct Announcement {
    QString ip;
    int port = 0;
    // Empty when the request named no device, which is different from an empty fingerprint.
    std::optional<QString> fingerprint;

    bool operator==(const Announcement&) const = default;
};

// Gives the logging registrar a finished task to return. The lambda there is thus no coroutine
// itself and has done its logging before the task exists.
QCoro::Task<> nothing() {
    co_return;
}

const TestIdentity& alpha() {
    return TestIdentity::named(QStringLiteral("Alpha"));
}

// The fingerprint comes from the identity, so the record matches a certificate only when the same
// identity is presented. Passing nullopt leaves the port out; passing 0 sends an explicit zero.
RegisterDto recordOf(const TestIdentity& identity, const QString& alias, std::optional<int> port = 5000) {
    return RegisterDto{alias, QStringLiteral("Linux"), DeviceType::Linux, identity.fingerprint,
                       port,  QStringLiteral("V10")};
}

FavoriteDevice favoriteOf(const TestIdentity& identity, QString id, std::optional<QString> pairId) {
    FavoriteDevice favorite;
    favorite.id = std::move(id);
    favorite.fingerprint = identity.fingerprint;
    favorite.ip = QStringLiteral("10.0.0.1");
    favorite.port = 6000;
    favorite.alias = QStringLiteral("Stored");
    favorite.deviceType = DeviceType::Linux;
    favorite.pairId = std::move(pairId);
    return favorite;
}

QByteArray json(const Json& value) {
    return writeJson(value);
}

class DeviceRoutesTest : public ::testing::Test {
protected:
    DeviceRoutesTest()
        : announcements(std::make_shared<QList<Announcement>>())
        , bravo(TestInstallation::Options{
              QStringLiteral("Bravo"),
              nullptr,
              nullptr,
              {overrideProvider(announcedDeviceRegistrarProvider, recordingRegistrar(announcements))}}) {
        // The members are complete by now. The window is registered before the server starts, so
        // no request can arrive while there is none.
        PlatformServices::instance().registerAppWindow(&window);
        bravo.start();
    }
    // The platform services outlive this fixture, so the pointer has to be withdrawn before the
    // window member is destroyed.
    ~DeviceRoutesTest() override { PlatformServices::instance().registerAppWindow(nullptr); }

    static std::shared_ptr<AnnouncedDeviceRegistrar>
    recordingRegistrar(std::shared_ptr<QList<Announcement>> log) {
        // The lambda holds its own share of the list, so the log exists for as long as the
        // registrar may write to it.
        return std::make_shared<AnnouncedDeviceRegistrar>(
            [log](QString ip, int port, std::optional<QString> fingerprint) {
                log->append(Announcement{ip, port, fingerprint});
                return nothing();
            });
    }

    // Without a further argument the caller presents Alpha's certificate; std::nullopt makes the
    // connection without any.
    RouteAnswer post(const char* route, const QByteArray& body, std::optional<TlsIdentity> as = alpha().tls) {
        return sendToRoute(bravo.port(), TlsTestClient::post(route, body), as);
    }
    RouteAnswer get(const QByteArray& target, std::optional<TlsIdentity> as = alpha().tls) {
        return sendToRoute(bravo.port(), TlsTestClient::get(target), as);
    }
    void addFavorite(const FavoriteDevice& favorite) {
        // Waits for the action to finish, so that the request sent next already meets the stored
        // favourite.
        test::waitFor(bravo.favorites().dispatch(UpsertFavoriteAction{favorite}));
    }

    // The order of these members matters: the list must exist before the installation, whose
    // options capture it. Being declared last, the installation is also destroyed first, while
    // window and list still exist.
    FakeAppWindow window;
    std::shared_ptr<QList<Announcement>> announcements;
    TestInstallation bravo;
};

// ---- hello ---------------------------------------------------------------------------------------

struct HelloCase {
    const char* name;
    // A function and not a ready body, because the installation's own fingerprint can be asked for
    // only once the fixture exists.
    std::function<QByteArray(const TestInstallation&)> body;
    bool discoverable = true;
    bool withCertificate = true;
    int status;
    const char* message;
};

// The fixture already derives from testing::Test, so the parameter comes in through the bare
// interface; TestWithParam would bring in a second Test base.
class HelloConditionsTest : public DeviceRoutesTest, public ::testing::WithParamInterface<HelloCase> {};

QByteArray helloBody(RegisterDto dto) {
    return json(dto.toJson());
}

} // namespace

TEST_P(HelloConditionsTest, AnswersTheFirstConditionThatHoldsAndRecordsNothing) {
    const HelloCase& c = GetParam();
    bravo.registry().setDiscoverable(c.discoverable);
    const RouteAnswer answer = post("/vorelt/remote/hello", c.body(bravo),
                                    c.withCertificate ? std::optional(alpha().tls) : std::nullopt);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.message(), QString::fromUtf8(c.message));
    // A refused hello must leave no trace, whichever condition stopped it.
    EXPECT_TRUE(bravo.registry().state().devices.isEmpty());
}

// The expected status shows which condition was met first. A body of 65,537 bytes is one more than
// 64 KiB. Ports 0 and 65536 lie directly outside the valid range and are answered like a missing
// port, although RegisterDto itself can be read without one.
INSTANTIATE_TEST_SUITE_P(
    Table, HelloConditionsTest,
    ::testing::Values(
        HelloCase{"BodyTooLarge", [](const TestInstallation&) { return QByteArray(65'537, ' '); }, true, true,
                  413, "Request body too large"},
        HelloCase{"NotJson", [](const TestInstallation&) { return QByteArray("hello"); }, true, true, 400,
                  "Request body malformed"},
        HelloCase{"NotARecord", [](const TestInstallation&) { return QByteArray(R"({"alias":"Alpha"})"); },
                  true, true, 400, "Request body malformed"},
        HelloCase{"OwnFingerprintBeforeVersion",
                  [](const TestInstallation& b) {
                      // Two conditions hold at once here, the server's own fingerprint and an
                      // incompatible version; the answer 412 shows that the fingerprint is tested
                      // first.
                      RegisterDto dto = recordOf(b.identity(), QStringLiteral("Me"));
                      dto.version = QStringLiteral("X1");
                      return helloBody(dto);
                  },
                  true, true, 412, "Self-discovered"},
        HelloCase{"IncompatibleVersionWithAValidPort",
                  [](const TestInstallation&) {
                      // Apart from the version this record would be accepted, so 405 can come from
                      // nothing else.
                      RegisterDto dto = recordOf(alpha(), QStringLiteral("Alpha"));
                      dto.version = QStringLiteral("X10");
                      return helloBody(dto);
                  },
                  true, true, 405, "Incompatible application"},
        HelloCase{
            "NotDiscoverable",
            [](const TestInstallation&) { return helloBody(recordOf(alpha(), QStringLiteral("Alpha"))); },
            false, true, 404, "Not available"},
        HelloCase{"NoPort",
                  [](const TestInstallation&) {
                      return helloBody(recordOf(alpha(), QStringLiteral("Alpha"), std::nullopt));
                  },
                  true, true, 400, "Sender port is invalid"},
        HelloCase{
            "PortZero",
            [](const TestInstallation&) { return helloBody(recordOf(alpha(), QStringLiteral("Alpha"), 0)); },
            true, true, 400, "Sender port is invalid"},
        HelloCase{"PortTooLarge",
                  [](const TestInstallation&) {
                      return helloBody(recordOf(alpha(), QStringLiteral("Alpha"), 65536));
                  },
                  true, true, 400, "Sender port is invalid"},
        HelloCase{"ClaimsAnotherDevicesFingerprint",
                  [](const TestInstallation&) {
                      // The body names Charlie while the connection presents Alpha's certificate;
                      // a claimed fingerprint counts only when the certificate confirms it.
                      return helloBody(recordOf(TestIdentity::charlie(), QStringLiteral("Charlie")));
                  },
                  true, true, 401, "Fingerprint mismatch"},
        HelloCase{
            "NoClientCertificate",
            [](const TestInstallation&) { return helloBody(recordOf(alpha(), QStringLiteral("Alpha"))); },
            true, false, 401, "Fingerprint mismatch"}),
    [](const ::testing::TestParamInfo<HelloCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceRoutesTest, HelloRecordsTheCallerAndRefreshesItsFavourite) {
    // Stored in advance with an old address and alias, so that the hello has something to refresh.
    addFavorite(favoriteOf(alpha(), QStringLiteral("id-a"), QStringLiteral("pair-a")));
    const RouteAnswer answer =
        post("/vorelt/remote/hello", helloBody(recordOf(alpha(), QStringLiteral("Alpha"), 5000)));

    ASSERT_EQ(answer.status, 200);
    // The body of a successful answer is the server's own record, through which the caller learns
    // whom it has reached.
    const RegisterDto own = RegisterDto::fromJson(answer.body);
    EXPECT_EQ(own.fingerprint, bravo.fingerprint());
    EXPECT_EQ(own.alias, QStringLiteral("Bravo"));
    EXPECT_EQ(own.port, bravo.port());
    EXPECT_EQ(own.version, QStringLiteral("V10"));
    // Devices are found by IP address. It comes from the connection, as the record sent has no
    // field for it, while port and alias come from the body.
    const Device* recorded = bravo.registry().state().devices.find(QStringLiteral("127.0.0.1"));
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->port, 5000);
    EXPECT_EQ(recorded->alias, QStringLiteral("Alpha"));
    const std::optional<FavoriteDevice> favorite = bravo.favorites().findByFingerprint(alpha().fingerprint);
    ASSERT_TRUE(favorite);
    EXPECT_EQ(favorite->ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(favorite->port, 5000);
    EXPECT_EQ(favorite->alias, QStringLiteral("Alpha"));
    // The refresh replaces address, port and alias but has to keep the pair id, or a mere hello
    // would undo the pairing.
    EXPECT_EQ(favorite->pairId, QStringLiteral("pair-a"));

    RegisterDto shouting = recordOf(alpha(), QStringLiteral("Alpha"), 5000);
    shouting.fingerprint = alpha().fingerprint.toUpper();
    EXPECT_EQ(post("/vorelt/remote/hello", helloBody(shouting)).status, 200)
        << "the certificate is compared without regard to letter case";
}

TEST_F(DeviceRoutesTest, ABodyThatIsNotUtf8IsMalformed) {
    for (const char* route : {"/vorelt/remote/hello", "/vorelt/remote/pair", "/vorelt/remote/notify"}) {
        SCOPED_TRACE(route);
        // The byte 0xFF cannot occur in valid UTF-8. The text is escaped by hand because a raw
        // string would keep the escape as plain characters. Apart from that byte the JSON is
        // well-formed, though it lacks required keys.
        const RouteAnswer answer = post(route, QByteArray("{\"alias\":\"\xff\"}"));
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.message(), QStringLiteral("Request body malformed"));
    }
}

// ---- pair (the conditions before the wait) -------------------------------------------------------

namespace {

QByteArray pairBody(const TestIdentity& requester, QString pairId = QStringLiteral("a-id"),
                    QString version = QStringLiteral("V10")) {
    // The alias is the common name of the requester's certificate; value(0) gives an empty text
    // should there be none.
    RegisterDto info =
        recordOf(requester, requester.tls.certificate.subjectInfo(QSslCertificate::CommonName).value(0));
    info.version = std::move(version);
    return json(PairDto{info, std::move(pairId)}.toJson());
}

} // namespace

TEST_F(DeviceRoutesTest, PairRefusesInTheOrderOfItsConditions) {
    // Two reasons to refuse hold here, the hidden state and the invalid body, so 404 reveals the
    // order. Discoverability is restored afterwards, as otherwise it would mask all the later
    // conditions.
    bravo.registry().setDiscoverable(false);
    EXPECT_EQ(post("/vorelt/remote/pair", "not json").status, 404)
        << "not discoverable, tested before the body";
    bravo.registry().setDiscoverable(true);

    EXPECT_EQ(post("/vorelt/remote/pair", QByteArray(65'537, 'x')).message(),
              QStringLiteral("Request body too large"));
    EXPECT_EQ(post("/vorelt/remote/pair", "{}").message(), QStringLiteral("Request body malformed"));
    const RouteAnswer incompatible =
        post("/vorelt/remote/pair", pairBody(alpha(), QStringLiteral("a"), "W10"));
    EXPECT_EQ(incompatible.status, 405);
    EXPECT_EQ(incompatible.message(), QStringLiteral("Incompatible application"));

    // Charlie's record arrives over a connection with Alpha's certificate; the next request sends
    // the right record with no certificate. Both end in 401.
    const RouteAnswer forged = post("/vorelt/remote/pair", pairBody(TestIdentity::charlie()));
    EXPECT_EQ(forged.status, 401);
    EXPECT_EQ(forged.message(), QStringLiteral("Fingerprint mismatch"));
    const RouteAnswer anonymous = post("/vorelt/remote/pair", pairBody(alpha()), std::nullopt);
    EXPECT_EQ(anonymous.status, 401);

    // None of the refusals may have reached the user or left a pairing pending that would block or
    // confuse the next request.
    EXPECT_TRUE(bravo.ui().pushedPages.isEmpty());
    EXPECT_FALSE(bravo.server().state()->hasPendingPairing());
}

TEST_F(DeviceRoutesTest, BlockingUnpairedDevicesLetsOnlyPairedFavouritesAsk) {
    // From here on a stranger gets the same status and message as when the device is not
    // discoverable.
    test::waitFor(bravo.settings().setBlockUnpaired(true));
    const RouteAnswer stranger = post("/vorelt/remote/pair", pairBody(alpha()));
    EXPECT_EQ(stranger.status, 404);
    EXPECT_EQ(stranger.message(), QStringLiteral("Not available"));

    // Being a favourite is not enough; without a pair id the request is still refused.
    addFavorite(favoriteOf(alpha(), QStringLiteral("id-a"), std::nullopt));
    EXPECT_EQ(post("/vorelt/remote/pair", pairBody(alpha())).status, 404) << "a favourite without a pair id";

    // The same id again, so the stored favourite gains a pair id instead of a second entry
    // appearing.
    addFavorite(favoriteOf(alpha(), QStringLiteral("id-a"), QStringLiteral("old-pair")));
    // Installed before the request is sent, because post returns only with the answer and that
    // waits for a decision. Declining from inside the page hook gives 403, which can be told apart
    // from the earlier 404.
    bravo.ui().onPairingRequestPage = [this](const FavoriteDevice&,
                                             const std::shared_ptr<PairResponseChannel>& request) {
        respondToPairingRequest(bravo.server(), request, false);
    };
    const RouteAnswer declined = post("/vorelt/remote/pair", pairBody(alpha()));
    EXPECT_EQ(declined.status, 403);
    EXPECT_EQ(bravo.ui().pushedPages.size(), 1) << "a paired favourite gets as far as the user";
}

// ---- notify --------------------------------------------------------------------------------------

namespace {

QByteArray noteFrom(QString pairId) {
    return json(NotifyDto{std::move(pairId), 1, std::nullopt}.toJson());
}

} // namespace

TEST_F(DeviceRoutesTest, NotifyIsAnsweredOnlyForThePairedFavouriteItNames) {
    // The favourite's own id and its pair id differ, and the requests below name "id-alpha": the
    // pairId in a notification is matched against the id under which this side stored the sender,
    // not against the stored pair id.
    addFavorite(favoriteOf(alpha(), QStringLiteral("id-alpha"), QStringLiteral("alpha-knows-us-as")));
    addFavorite(favoriteOf(TestIdentity::charlie(), QStringLiteral("id-charlie"), std::nullopt));

    // Size is tested before content, as this body is no JSON either. The next request is valid
    // JSON but lacks the code.
    EXPECT_EQ(post("/vorelt/remote/notify", QByteArray(65'537, 'x')).status, 413);
    EXPECT_EQ(post("/vorelt/remote/notify", R"({"pairId":"id-alpha"})").message(),
              QStringLiteral("Request body malformed"));

    struct Case {
        const char* what;
        QString pairId;
        std::optional<TlsIdentity> as;
        int status;
    };
    // The last row meets all the conditions: a known id, a pair id stored with it, and the
    // certificate of that favourite. The rows before it each miss one. Charlie naming "id-alpha"
    // shows that knowing a valid id does not help without the matching certificate.
    const Case cases[] = {
        {"an unknown id", QStringLiteral("nobody"), alpha().tls, 401},
        {"an unpaired favourite", QStringLiteral("id-charlie"), TestIdentity::charlie().tls, 401},
        {"another device's certificate", QStringLiteral("id-alpha"), TestIdentity::charlie().tls, 401},
        {"no certificate", QStringLiteral("id-alpha"), std::nullopt, 401},
        {"the paired favourite itself", QStringLiteral("id-alpha"), alpha().tls, 200},
    };
    for (const Case& c : cases) {
        const RouteAnswer answer = post("/vorelt/remote/notify", noteFrom(c.pairId), c.as);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // The refusals share one status and one message, so the answer does not tell which
        // condition failed.
        EXPECT_EQ(answer.message(),
                  c.status == 200 ? QStringLiteral("OK") : QStringLiteral("Unpaired devices"))
            << c.what;
    }
}

// ---- show ----------------------------------------------------------------------------------------

TEST_F(DeviceRoutesTest, ShowAnswersOnlyTheSecondStartOfThisDevice) {
    // Encoded because the token becomes part of a query, where characters such as & or % would
    // change how it is split and read.
    const QByteArray token = QUrl::toPercentEncoding(loopbackAccessToken());
    const QByteArray withToken = "/vorelt/remote/show?token=" + token;
    struct Case {
        const char* what;
        QByteArray target;
        std::optional<TlsIdentity> as;
        int status;
    };
    // Token and certificate are both required. The first two rows bring the right certificate
    // without the right token, the next two the right token without the right certificate.
    const Case cases[] = {
        {"no token", "/vorelt/remote/show", bravo.identity().tls, 403},
        {"a wrong token", "/vorelt/remote/show?token=org.vorelt.vistrela.other", bravo.identity().tls, 403},
        {"another device's certificate", withToken, alpha().tls, 403},
        {"no certificate", withToken, std::nullopt, 403},
        {"this device's certificate", withToken, bravo.identity().tls, 200},
    };
    for (const Case& c : cases) {
        // The token travels in the query, so the body stays empty.
        const RouteAnswer answer = sendToRoute(bravo.port(), TlsTestClient::post(c.target, {}), c.as);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.message(), c.status == 200 ? QStringLiteral("OK") : QStringLiteral("Not allowed"))
            << c.what;
    }
    // Counted over all five requests: the four refusals must not have activated the window.
    EXPECT_EQ(window.calls.count(QStringLiteral("activate")), 1) << "brought forward once";
}

// ---- info ----------------------------------------------------------------------------------------

TEST_F(DeviceRoutesTest, InfoWithAnnounceIntroducesTheCallerAtTheTcpPortItNames) {
    const QByteArray caller = "deviceId=" + alpha().fingerprint.toLatin1();
    struct Case {
        const char* what;
        QByteArray query;
        std::optional<Announcement> expected;
    };
    // Naming "announce" is enough, with or without a value. An unusable port suppresses the
    // introduction altogether instead of falling back, and a missing deviceId introduces the
    // caller without a fingerprint. Port 0 in an expected entry is a marker that the loop
    // replaces.
    const Case cases[] = {
        {"no announce", caller, std::nullopt},
        {"announce without a port", caller + "&announce",
         Announcement{QStringLiteral("127.0.0.1"), 0, alpha().fingerprint}},
        {"announce with a port", caller + "&announce=true&port=50000",
         Announcement{QStringLiteral("127.0.0.1"), 50000, alpha().fingerprint}},
        {"a port that is no number", caller + "&announce=true&port=abc", std::nullopt},
        {"port zero", caller + "&announce=true&port=0", std::nullopt},
        {"a port beyond the range", caller + "&announce=true&port=65536", std::nullopt},
        {"no deviceId", "announce=true&port=50000",
         Announcement{QStringLiteral("127.0.0.1"), 50000, std::nullopt}},
    };
    for (const Case& c : cases) {
        // The log is shared by all rows; an entry left from the previous one would be taken for
        // the answer to this one.
        announcements->clear();
        const RouteAnswer answer = get("/vorelt/remote/info?" + c.query);
        // Even a request whose port is rejected gets the normal answer; the bad port affects just
        // the introduction.
        EXPECT_EQ(answer.status, 200) << c.what;
        EXPECT_EQ(RegisterDto::fromJson(answer.body).fingerprint, bravo.fingerprint()) << c.what;
        std::optional<Announcement> expected = c.expected;
        // An introduction without a port is expected at the server's own port, which is known only
        // while it runs, so the marker is filled in here on a copy of the constant row.
        if (expected && expected->port == 0)
            expected->port = bravo.port();
        // An empty log is compared as nullopt, so one expectation covers both "introduced like
        // this" and "not introduced".
        EXPECT_EQ(announcements->isEmpty() ? std::nullopt : std::optional(announcements->first()), expected)
            << c.what;
    }
}

TEST_F(DeviceRoutesTest, InfoKnowsItselfAndHidesWhileNotDiscoverable) {
    // Both requests carry "announce", so the empty log at the end shows that neither a
    // self-discovery nor a request to a hidden device introduces anyone. The first runs while the
    // device is still discoverable, so that its 412 is not masked by 404.
    const RouteAnswer self = get("/vorelt/remote/info?announce&deviceId=" + bravo.fingerprint().toLatin1());
    EXPECT_EQ(self.status, 412);
    EXPECT_EQ(self.message(), QStringLiteral("Self-discovered"));
    bravo.registry().setDiscoverable(false);
    const RouteAnswer hidden = get("/vorelt/remote/info?announce");
    EXPECT_EQ(hidden.status, 404);
    EXPECT_EQ(hidden.message(), QStringLiteral("Not available"));
    EXPECT_TRUE(announcements->isEmpty());
}

/*
 * Posts session requests to the display's route and checks the answer, the state it leaves and the
 * loading of the item list that follows. requestFor builds a valid body from an outgoing session,
 * a test alters what it is about, and post sends it with the certificate of the chosen
 * installation. An accepted request carries at most 32 item refs; the display pages the rest from
 * the source in the background, so tests that look at the whole list wait for manifestSettled
 * first. The fixture on fake time drives the health polls by hand.
 */
#include "core/platform/PlatformServices.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/SessionRequest.h"
#include "i18n/DeviceTypeNames.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/clients/ApiUrls.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/tls/EndpointFingerprintCacheProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QSet>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

// The display side of session starts: the source's own session client posts each request to the
// display's real route, over loopback TLS, after the two installations paired as users would.
class SessionAcceptance : public ::testing::Test {
protected:
    // world_ is built from clock_, so clock_ has to stay declared before it: members are
    // initialised in the order of their declaration.
    explicit SessionAcceptance(std::shared_ptr<FakeClock> clock = {})
        : clock_(std::move(clock))
        , world_(clock_) {}

    void SetUp() override {
        // postFrom takes both the address and the expected fingerprint of the display from this
        // record, so nothing can be posted before the pairing.
        displayRecord_ = world_.pair();
        PlatformServices::instance().registerAppWindow(&window_);
    }

    void TearDown() override {
        // The registered pointer refers to a member of this fixture, so it is taken back before
        // the fixture goes away.
        PlatformServices::instance().registerAppWindow(nullptr);
        // Both ends are told not to notify the other side, so the cleanup of one installation
        // sends nothing to the other. Ending is done whether or not the test left a session
        // running.
        test::waitFor(display().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
        test::waitFor(source().endOutgoingSession(
            GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
        world_.display.pages->closeAll();
        // What the ends cancelled runs out.
        processEventsUntil([] { return false; }, 50);
    }

    GallerySessionController& display() { return world_.display.controller(); }
    GallerySessionController& source() { return world_.source.controller(); }

    FavoriteDevice displaysFavoriteOfSource() {
        // Dereferenced without a check: the display must still have the source among its
        // favourites. The test that unpairs them keeps the favourite and clears only its pair id.
        return *world_.display.installation->favorites().findByFingerprint(
            world_.source.installation->fingerprint());
    }
    void changeDisplaysFavoriteOfSource(const std::function<FavoriteDevice(FavoriteDevice)>& change) {
        // `change` gets the current favourite and returns the one to store. Waiting here makes
        // sure that the next request is judged by the new one.
        test::waitFor(world_.display.installation->favorites().dispatch(
            UpsertFavoriteAction{change(displaysFavoriteOfSource())}));
    }

    // A source session of `count` items, published on the source so that the display can page its list.
    OutgoingGallerySession sourceSession(int count) {
        // One file stands behind all `count` entries. What tells them apart is the opaque id in
        // session.assets, and those ids are what the display receives.
        const GalleryItem item = world_.fileItem(QStringLiteral("photo.jpg"), QByteArray("not looked at"));
        return world_.startOutgoing(QList<GalleryItem>(count, item));
    }

    // The request the source sends for `session`: the first 32 items and `itemCount` (all the session's
    // items unless given), with a proposal of its own.
    Json requestFor(const OutgoingGallerySession& session, std::optional<int> itemCount = std::nullopt) {
        SessionRequest request;
        request.sessionId = session.sessionId;
        // The pair id comes from the source's own favourites, so clearing it on the display alone
        // leaves the source sending an id the display no longer knows.
        request.pairId = *world_.source.installation->favorites()
                              .findByFingerprint(world_.display.installation->fingerprint())
                              ->pairId;
        request.token = session.token;
        request.sourcePort = world_.source.installation->port();
        request.sourceFingerprint = world_.source.installation->fingerprint();
        request.sourceAlias = QStringLiteral("Alpha");
        request.sourceDeviceType = deviceTypeDisplayName(DeviceType::Mac);
        // Giving a count other than the list's length makes a source whose announcement and list
        // disagree, such as 230 announced of 250 or 45 announced of 40.
        request.itemCount = itemCount.value_or(static_cast<int>(session.assets.size()));
        // Autoplay, loop and fullscreen are the opposite of what a new PresentationState holds, so
        // a field that got lost on the way shows up in the comparison.
        request.initialPresentation = InitialPresentation{.autoplay = true,
                                                          .intervalSeconds = 7,
                                                          .transitionType = SlideshowTransitionType::Zoom,
                                                          .loop = false,
                                                          .shuffle = false,
                                                          .fullscreen = true};
        // 32 is the most the route takes. A list of 40 therefore leaves 8 refs to be paged, while
        // a list of 3 travels whole.
        for (std::size_t index = 0; index < session.assets.size() && index < 32; ++index)
            request.initialItems.append(SessionItemRef{session.assets[index].first});
        return request.toJson();
    }

    // Posts `body` to the display's session route with the client certificate of `sender`; the answer
    // whatever its status.
    QCoro::Task<HttpResponse> postFrom(TestInstallation* sender, QByteArray body) {
        // The client belongs to the sender, which decides the certificate the display sees. The
        // pin below concerns the other direction: whoever sends, the server must be the paired
        // display. The local shared_ptr keeps the client alive while the coroutine is suspended.
        const std::shared_ptr<ApiClient> client = sender->container().get(apiClientsProvider).sessionClient;
        const QUrl url = sessionApiUrl(sender->container().get(endpointFingerprintCacheProvider),
                                       displayRecord_, QStringLiteral("/gallery/session"));
        const HttpRequest request = HttpRequest::post(url, PeerPin::expect(displayRecord_.fingerprint))
                                        .withBody(body, "application/json");
        QCoro::Task<HttpResponse> sending = client->pinnedClient().send(request);
        co_return co_await std::move(sending);
    }
    HttpResponse post(const QByteArray& body, TestInstallation& sender) {
        // Blocks until the answer is there. A test that has to act while the request is still open
        // uses postFrom itself.
        return test::waitFor(postFrom(&sender, body));
    }
    // The usual case: the paired source is the sender.
    HttpResponse post(const Json& body) { return post(writeJson(body), *world_.source.installation); }

    bool manifestSettled() {
        const std::optional<IncomingGallerySession>& incoming = display().state().incoming;
        // An error counts as settled because loading stops there as well. Without a session this
        // stays false, so a wait on it fails if the session ends in the meantime.
        return incoming && (incoming->items.size() >= incoming->itemCount || incoming->manifestError);
    }

    // None: the installations run on the system clock.
    std::shared_ptr<FakeClock> clock_;
    SessionWorld world_;
    Device displayRecord_;
    FakeAppWindow window_;
};

} // namespace

TEST_F(SessionAcceptance, aRequestRunsThroughToThePlayerWithItsTraces) {
    LogCapture logs;
    // 32 refs go with the request and 8 remain for a single page, so each of the loading traces
    // below is expected exactly once.
    const OutgoingGallerySession session = sourceSession(40);
    const HttpResponse response = post(requestFor(session));
    ASSERT_EQ(response.status, 200) << response.body.constData();

    // The proposal of requestFor as a state. The revisions stay at their defaults, because taking
    // over a proposal without shuffle is no change to a running show.
    PresentationState expectedState;
    expectedState.playing = true;
    expectedState.intervalSeconds = 7;
    expectedState.transitionType = SlideshowTransitionType::Zoom;
    expectedState.loop = false;
    expectedState.fullscreen = true;
    Json expected = Json::object();
    expected["sessionId"] = toJsonString(session.sessionId);
    expected["supportsShuffle"] = true;
    // Shuffling needs the whole list, and at this moment the display knows 32 of 40 refs.
    expected["shuffleReady"] = false;
    expected["canSourceControl"] = true;
    expected["state"] = expectedState.toJson();
    expected["displayEdge"] = 1280;
    EXPECT_EQ(response.json(), expected);

    // The answer can arrive before the player page is pushed and before the last page of refs is
    // in, so both are waited for.
    ASSERT_TRUE(
        processEventsUntil([&] { return !world_.display.pages->pushed.isEmpty() && manifestSettled(); }));
    EXPECT_EQ(world_.display.pages->pushed, QList<SessionPages::Page>{SessionPages::Page::remotePlayer});
    EXPECT_TRUE(world_.display.wakeLock->held);
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("activate")));
    EXPECT_TRUE(world_.display.networkLog().contains(
        QStringLiteral("[Gallery] START incoming device=\"Alpha\" items=40 display@1280")));

    // A reference into the display's current state; no events are processed after this point, so
    // the state is not replaced under it.
    const IncomingGallerySession& incoming = *display().state().incoming;
    EXPECT_EQ(incoming.token, session.token);
    EXPECT_EQ(incoming.favoriteId, displaysFavoriteOfSource().id);
    EXPECT_EQ(incoming.source.ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(incoming.source.port, world_.source.installation->port());
    EXPECT_EQ(incoming.source.fingerprint, world_.source.installation->fingerprint());
    // The name the source gave its type, in this display's language.
    EXPECT_EQ(incoming.source.deviceType, DeviceType::Mac);
    EXPECT_EQ(incoming.state, expectedState);
    EXPECT_FALSE(incoming.manifestError);
    QList<SessionItemRef> expectedItems;
    // Compared in order, which also shows that the paged refs were joined on right behind the 32
    // from the request.
    for (const auto& [opaqueId, item] : session.assets)
        expectedItems.append(SessionItemRef{opaqueId});
    EXPECT_EQ(incoming.items, expectedItems);

    EXPECT_EQ(logs.count(QStringLiteral("GallerySession"),
                         QStringLiteral("[Gallery] RECEIVE manifest start loaded=32/40")),
              1);
    const auto traced = [&](const QString& start) {
        // Only the start is compared, since the elapsed time at the end differs from run to run.
        return std::count_if(logs.records().begin(), logs.records().end(),
                             [&](const LogRecord& record) { return record.message.startsWith(start); });
    };
    EXPECT_EQ(traced(QStringLiteral("[Gallery] RECEIVE accept completed initial=32/40 elapsedMs=")), 1);
    EXPECT_EQ(
        traced(QStringLiteral("[Gallery] RECEIVE manifest page offset=32 count=8 loaded=40/40 elapsedMs=")),
        1);
    EXPECT_EQ(traced(QStringLiteral("[Gallery] RECEIVE manifest complete items=40 elapsedMs=")), 1);
}

// Each refusal answers at once and leaves the display as it was: no session, no wake lock, no page.
TEST_F(SessionAcceptance, aRequestThatFailsTheChecksIsRefusedInTheirOrder) {
    const OutgoingGallerySession session = sourceSession(40);
    // A well-formed fingerprint of a different identity, so it gets past the form checks and fails
    // only the comparison of identities.
    const QString otherFingerprint = TestIdentity::charlie().fingerprint;
    struct Case {
        const char* name;
        // Applied to a body that is otherwise valid. A null `code` means that the answer must not
        // contain a code at all.
        std::function<void(Json&)> change;
        int status;
        const char* message;
        const char* code;
    };
    // The rows with two faults settle the order: an unknown pair id with an empty alias answers
    // 401, so the pairing is looked up before the form is checked; an empty alias with a wrong
    // fingerprint answers 400, so the form comes before the identity. In the last row an itemCount
    // of 31 is valid in itself, but one less than the 32 refs sent.
    const Case cases[] = {
        {"pairIdUnknown", [](Json& b) { b["pairId"] = std::string(32, '0'); }, 401, "Unpaired devices",
         nullptr},
        {"pairIdNotText", [](Json& b) { b["pairId"] = 5; }, 401, "Unpaired devices", nullptr},
        {"pairIdUnknownBeforeAMalformedAlias",
         [](Json& b) {
             b["pairId"] = std::string(32, '0');
             b["sourceAlias"] = "";
         },
         401, "Unpaired devices", nullptr},
        {"alias101", [](Json& b) { b["sourceAlias"] = std::string(101, 'a'); }, 400, "Request body malformed",
         nullptr},
        {"aliasBlank", [](Json& b) { b["sourceAlias"] = " \t "; }, 400, "Request body malformed", nullptr},
        {"aliasOnlyControlCharacters", [](Json& b) { b["sourceAlias"] = "\x01\x1b\x7f"; }, 400,
         "Request body malformed", nullptr},
        {"itemCount10001", [](Json& b) { b["itemCount"] = 10001; }, 400, "Request body malformed", nullptr},
        {"itemCount2.5", [](Json& b) { b["itemCount"] = 2.5; }, 400, "Request body malformed", nullptr},
        {"itemCount0", [](Json& b) { b["itemCount"] = 0; }, 400, "Request body malformed", nullptr},
        {"sourcePort0", [](Json& b) { b["sourcePort"] = 0; }, 400, "Request body malformed", nullptr},
        {"sourcePortText", [](Json& b) { b["sourcePort"] = "41287"; }, 400, "Request body malformed",
         nullptr},
        {"sessionIdShort", [](Json& b) { b["sessionId"] = std::string(31, 'a'); }, 400,
         "Request body malformed", nullptr},
        {"tokenShort", [](Json& b) { b["token"] = std::string(39, 'a'); }, 400, "Request body malformed",
         nullptr},
        {"malformedAliasBeforeAWrongFingerprint",
         [&](Json& b) {
             b["sourceAlias"] = "";
             b["sourceFingerprint"] = toJsonString(otherFingerprint);
         },
         400, "Request body malformed", nullptr},
        {"fingerprintOfAnother", [&](Json& b) { b["sourceFingerprint"] = toJsonString(otherFingerprint); },
         401, "Device identity mismatch", nullptr},
        {"fingerprintMissing", [](Json& b) { b.erase("sourceFingerprint"); }, 401, "Device identity mismatch",
         nullptr},
        {"proposalNotAnObject", [](Json& b) { b["initialPresentation"] = 3; }, 400,
         "initial-presentation-invalid", "initial-presentation-invalid"},
        {"noInitialItems", [](Json& b) { b["initialItems"] = Json::array(); }, 400, "initial-items-invalid",
         "initial-items-invalid"},
        {"33InitialItems",
         [](Json& b) {
             Json items = Json::array();
             // The index is padded with zeros to 32 digits, so 7 becomes 31 zeros and a 7. Each id
             // is thus well formed and unique, and 33 stays below the itemCount of 40, which
             // leaves the limit of 32 as the only thing broken.
             for (int index = 0; index < 33; ++index)
                 items.push_back(
                     Json{{"id", QStringLiteral("%1").arg(index, 32, 10, QLatin1Char('0')).toStdString()}});
             b["initialItems"] = items;
         },
         400, "initial-items-invalid", "initial-items-invalid"},
        {"moreInitialItemsThanItems", [](Json& b) { b["itemCount"] = 31; }, 400, "initial-items-invalid",
         "initial-items-invalid"},
    };
    // Taken once before the loop: no refusal may change the display's state, so it has to match
    // after each case.
    const GallerySessionState before = display().state();
    for (const Case& c : cases) {
        // Built anew for each case, so one change does not carry over into the next.
        Json body = requestFor(session);
        c.change(body);
        const HttpResponse response = post(body);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(SessionWorld::messageOf(response), QLatin1String(c.message)) << c.name;
        if (c.code) {
            EXPECT_EQ(response.json().value("code", std::string()), c.code) << c.name;
        } else {
            EXPECT_FALSE(response.json().contains("code")) << c.name;
        }
        EXPECT_EQ(display().state(), before) << c.name;
    }
    struct Body {
        const char* name;
        QByteArray text;
        int status;
        const char* message;
    };
    // Texts that a Json value cannot produce, hence posted as raw bytes. The last is 64 KiB plus
    // one byte of blanks; blanks alone are no JSON either, so the 413 shows that the size is
    // judged before the content is parsed.
    const Body bodies[] = {{"array", "[1,2]", 400, "Request body malformed"},
                           {"cutShort", "{\"sessionId\":", 400, "Request body malformed"},
                           {"empty", "", 400, "Request body malformed"},
                           {"notUtf8", "{\"sourceAlias\":\"\xff\"}", 400, "Request body malformed"},
                           {"tooLarge", QByteArray(65'537, ' '), 413, "Request body too large"}};
    for (const Body& body : bodies) {
        const HttpResponse response = post(body.text, *world_.source.installation);
        EXPECT_EQ(response.status, body.status) << body.name;
        EXPECT_EQ(SessionWorld::messageOf(response), QLatin1String(body.message)) << body.name;
    }
    EXPECT_EQ(display().state(), before);
    // Counts the attempts, so a lock turned on and quickly off again would be noticed too, which
    // `held` would not show.
    EXPECT_EQ(world_.display.wakeLock->onCalls, 0);
    EXPECT_TRUE(world_.display.pages->pushed.isEmpty());
}

// A pattern's end also matches before a final line feed: an id or token must be its form and nothing
// more, or the display would send the line feed back in its authorization header and request paths.
TEST_F(SessionAcceptance, anIdOrTokenWithAnythingAfterItsFormIsRefused) {
    const OutgoingGallerySession session = sourceSession(40);
    // The zero byte needs the constructor with a length: a plain literal would end at it and give
    // an empty string.
    const std::string trailings[] = {"\n", "\r\n", " ", std::string(1, '\0')};
    struct Field {
        const char* name;
        std::function<void(Json&, const std::string&)> append;
        const char* message;
    };
    const Field fields[] = {
        {"sessionId",
         [](Json& b, const std::string& t) { b["sessionId"] = b["sessionId"].get<std::string>() + t; },
         "Request body malformed"},
        {"token", [](Json& b, const std::string& t) { b["token"] = b["token"].get<std::string>() + t; },
         "Request body malformed"},
        {"initialItemId",
         [](Json& b, const std::string& t) {
             // Changes only the first of the 32 refs; one bad id is enough to refuse the whole
             // request.
             b["initialItems"][0]["id"] = b["initialItems"][0]["id"].get<std::string>() + t;
         },
         "initial-items-invalid"},
    };
    const GallerySessionState before = display().state();
    for (const Field& field : fields) {
        for (const std::string& trailing : trailings) {
            Json body = requestFor(session);
            // Four endings for each of three fields make twelve requests. PrintToString below
            // makes the invisible endings readable in a failure message.
            field.append(body, trailing);
            const HttpResponse response = post(body);
            EXPECT_EQ(response.status, 400) << field.name << " " << testing::PrintToString(trailing);
            EXPECT_EQ(SessionWorld::messageOf(response), QLatin1String(field.message))
                << field.name << " " << testing::PrintToString(trailing);
            EXPECT_EQ(display().state(), before) << field.name;
        }
    }
}

// A source's alias is kept as one line: its control characters become a space where it is stored.
TEST_F(SessionAcceptance, theSourcesAliasIsKeptOnOneLine) {
    Json body = requestFor(sourceSession(3));
    // The tab, the escape character and the line separator U+2028 each turn into a space. The
    // printable rest of the escape sequence, [2J, stays as ordinary text.
    body["sourceAlias"] = "Al\tpha\x1b[2J\u2028Beta";
    ASSERT_EQ(post(body).status, 200);
    ASSERT_TRUE(display().state().incoming);
    EXPECT_EQ(display().state().incoming->source.alias, QStringLiteral("Al pha [2J Beta"));
    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
}

TEST_F(SessionAcceptance, theLimitsAcceptTheirHighestValuesAndFingerprintsInAnyCase) {
    const OutgoingGallerySession session = sourceSession(3);
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    };
    // The values at the edge of what the refusals above test: 100 characters against 101, 10000
    // items against 10001, and 3.0 as a whole number against 2.5. With 10000 announced and 3 in
    // the list, loading cannot complete, so that case settles through its manifest error.
    const Case cases[] = {
        {"alias100", [](Json& b) { b["sourceAlias"] = std::string(100, 'a'); }},
        {"itemCount10000", [](Json& b) { b["itemCount"] = 10000; }},
        {"integralDoubles",
         [&](Json& b) {
             b["itemCount"] = 3.0;
             b["sourcePort"] = static_cast<double>(world_.source.installation->port());
         }},
        {"upperCaseFingerprint",
         [&](Json& b) {
             b["sourceFingerprint"] = toJsonString(world_.source.installation->fingerprint().toUpper());
         }},
    };
    for (const Case& c : cases) {
        Json body = requestFor(session);
        c.change(body);
        const HttpResponse response = post(body);
        EXPECT_EQ(response.status, 200) << c.name << " " << response.body.constData();
        ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); })) << c.name;
        // Without this the next case would meet a running session and be answered 409.
        test::waitFor(display().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    }
}

// Fingerprints are public and pair ids can be guessed: only the certificate on the connection proves who
// asks.
TEST_F(SessionAcceptance, aThirdInstallationWithTheRightBodyIsRefused) {
    TestInstallation::Options options;
    options.name = QStringLiteral("Charlie");
    // Has an identity of its own and was never paired with the display. The body it sends is the
    // source's, with the right pair id and fingerprint, so the certificate is the only difference.
    TestInstallation charlie(std::move(options));
    const OutgoingGallerySession session = sourceSession(3);
    const HttpResponse response = post(writeJson(requestFor(session)), charlie);
    EXPECT_EQ(response.status, 401);
    EXPECT_EQ(SessionWorld::messageOf(response), QStringLiteral("Device identity mismatch"));
    // Compared with a fresh state, since nothing has run on this display before.
    EXPECT_EQ(display().state(), GallerySessionState{});
    EXPECT_EQ(world_.display.wakeLock->onCalls, 0);
}

TEST_F(SessionAcceptance, aFavouriteThatIsNoLongerPairedIsRefused) {
    // The favourite remains on the display, only without its pair id. The source still sends the
    // old id, which now matches nobody.
    changeDisplaysFavoriteOfSource([](FavoriteDevice favorite) { return favorite.withPairId(std::nullopt); });
    const HttpResponse response = post(requestFor(sourceSession(3)));
    EXPECT_EQ(response.status, 401);
    EXPECT_EQ(SessionWorld::messageOf(response), QStringLiteral("Unpaired devices"));
    EXPECT_EQ(display().state(), GallerySessionState{});
}

// The busy check comes before the permission and the items: whoever asks learns only that a show runs.
TEST_F(SessionAcceptance, aSecondRequestWhileASessionRunsIsBusy) {
    const OutgoingGallerySession first = sourceSession(3);
    ASSERT_EQ(post(requestFor(first)).status, 200);
    const GallerySessionState running = display().state();

    Json second = requestFor(first);
    // A different session id, so this is not a repeat of the running request. The empty item list
    // would be answered 400 on an idle display.
    second["sessionId"] = std::string(32, 'c');
    second["initialItems"] = Json::array();
    const HttpResponse response = post(second);
    EXPECT_EQ(response.status, 409);
    EXPECT_EQ(response.json(), Json::parse(R"({"message":"session-busy","code":"session-busy"})"));
    // The refused request must not take the place of the running session.
    EXPECT_EQ(display().state().incoming->sessionId, first.sessionId);
    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
}

TEST_F(SessionAcceptance, aFavouriteWithoutTheStartRightIsRefused) {
    // The first permission is the right to start a show, the second the right to control it.
    // Control alone does not allow a start.
    changeDisplaysFavoriteOfSource(
        [](FavoriteDevice favorite) { return favorite.withPermissions(false, true); });
    Json body = requestFor(sourceSession(3));
    // An empty list would give 400 by itself; the 403 shows that the permission is checked before
    // the items.
    body["initialItems"] = Json::array();
    const HttpResponse response = post(body);
    EXPECT_EQ(response.status, 403);
    EXPECT_EQ(response.json(),
              Json::parse(R"({"message":"start-show-not-allowed","code":"start-show-not-allowed"})"));
    EXPECT_EQ(display().state(), GallerySessionState{});
    EXPECT_EQ(world_.display.wakeLock->onCalls, 0);
}

TEST_F(SessionAcceptance, aSourceThatMayNotControlStartsWithTheDisplaysOwnSettings) {
    // May start a show but not control it, so the request is accepted and its proposal left aside.
    changeDisplaysFavoriteOfSource(
        [](FavoriteDevice favorite) { return favorite.withPermissions(true, false); });
    SettingsNotifier& settings = world_.display.installation->settings();
    // Each setting differs from what requestFor proposes, for example 17 seconds against 7 and
    // Fade against Zoom, so a proposed value that got through would be seen.
    test::waitFor(settings.set<&SettingsState::slideshowAutoplay>(false));
    test::waitFor(settings.set<&SettingsState::slideshowInterval>(17));
    test::waitFor(settings.set<&SettingsState::slideshowTransitionType>(SlideshowTransitionType::Fade));
    test::waitFor(settings.set<&SettingsState::slideshowLoop>(true));
    test::waitFor(settings.set<&SettingsState::slideshowFullscreen>(false));
    Json body = requestFor(sourceSession(3));
    // An unknown type name is no reason to refuse the request.
    body["sourceDeviceType"] = "Amiga";

    const HttpResponse response = post(body);
    ASSERT_EQ(response.status, 200) << response.body.constData();
    // Only two fields are set, because autoplay, loop and fullscreen were stored with the values a
    // new state already has.
    PresentationState own;
    own.intervalSeconds = 17;
    own.transitionType = SlideshowTransitionType::Fade;
    EXPECT_EQ(response.json()["canSourceControl"], false);
    EXPECT_EQ(response.json()["state"], own.toJson());
    EXPECT_EQ(display().state().incoming->state, own);
    EXPECT_FALSE(display().state().incoming->canSourceControl);
    // A type name this display does not know leaves the favourite's.
    EXPECT_EQ(display().state().incoming->source.deviceType, displaysFavoriteOfSource().deviceType);
    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
}

TEST_F(SessionAcceptance, aShuffleAskedWithPartOfTheListIsMadeWhenTheLastRefArrives) {
    LogCapture logs;
    // 500 refs take more than one page: 32 from the request, then 200, 200 and 68.
    const OutgoingGallerySession session = sourceSession(500);
    Json body = requestFor(session);
    body["initialPresentation"]["shuffle"] = true;
    const HttpResponse response = post(body);
    ASSERT_EQ(response.status, 200) << response.body.constData();
    // The answer cannot promise a shuffle yet, since an order over 32 of 500 refs would leave out
    // the rest. The revision is still 0 and becomes 1 when the order is made.
    EXPECT_EQ(response.json()["state"]["shuffle"], false);
    EXPECT_EQ(response.json()["shuffleReady"], false);
    EXPECT_EQ(display().state().incoming->state.revision, 0);

    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
    const IncomingGallerySession& incoming = *display().state().incoming;
    EXPECT_EQ(incoming.items.size(), 500);
    EXPECT_TRUE(incoming.state.shuffle);
    EXPECT_EQ(incoming.state.currentIndex, 0);
    EXPECT_EQ(incoming.state.revision, 1);
    EXPECT_EQ(incoming.state.orderRevision, 1);
    // The order is random and cannot be compared directly. Sorted, it has to equal 0 to 499, which
    // rules out repeated, missing and out-of-range indexes.
    QList<int> sorted = incoming.state.shuffleOrder;
    std::sort(sorted.begin(), sorted.end());
    QList<int> all(500);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
    EXPECT_TRUE(display().isShuffleReady());
    // Pages of 200 from where the request's items end.
    for (const char* page : {"offset=32 count=200 loaded=232/500", "offset=232 count=200 loaded=432/500",
                             "offset=432 count=68 loaded=500/500"}) {
        // The elapsed time follows this text in the log, so only the start is matched.
        const QString start = QStringLiteral("[Gallery] RECEIVE manifest page ") + QLatin1String(page);
        EXPECT_TRUE(std::any_of(logs.records().begin(), logs.records().end(), [&](const LogRecord& record) {
            return record.message.startsWith(start);
        })) << page;
    }
}

TEST_F(SessionAcceptance, aShuffleAskedWithTheWholeListComesShuffledInTheReply) {
    // Five refs fit into the request, so the display knows the whole list before it answers and
    // shuffles at once. The reply therefore already carries revision 1.
    Json body = requestFor(sourceSession(5));
    body["initialPresentation"]["shuffle"] = true;
    const HttpResponse response = post(body);
    ASSERT_EQ(response.status, 200) << response.body.constData();
    const Json reply = response.json();
    // Refers into `reply`, which has to live as long as it is used.
    const Json& state = reply["state"];
    EXPECT_EQ(state["shuffle"], true);
    // Only the size is checked, as the order itself is random.
    EXPECT_EQ(state["shuffleOrder"].size(), 5u);
    EXPECT_EQ(state["currentIndex"], 0);
    EXPECT_EQ(state["revision"], 1);
    EXPECT_EQ(state["orderRevision"], 1);
    EXPECT_EQ(reply["shuffleReady"], true);
}

TEST_F(SessionAcceptance, aShowStartsWithoutTheWakeLockService) {
    LogCapture logs;
    // The failure ends in one log line; it neither refuses the request nor ends the session.
    world_.display.wakeLock->failing = true;
    const HttpResponse response = post(requestFor(sourceSession(3)));
    ASSERT_EQ(response.status, 200) << response.body.constData();
    ASSERT_TRUE(processEventsUntil([&] { return !world_.display.pages->pushed.isEmpty(); }));
    EXPECT_EQ(world_.display.pages->pushed, QList<SessionPages::Page>{SessionPages::Page::remotePlayer});
    EXPECT_EQ(logs.count(QStringLiteral("GallerySession"), QStringLiteral("Could not turn the wake lock on")),
              1);
    EXPECT_TRUE(display().state().incoming.has_value());
    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
}

// Nowhere to show the player: the session is ended at once, and the source is told. The source's alias
// stays on one line of the log.
TEST_F(SessionAcceptance, withoutAMountedNavigatorTheSessionEndsRightAfterItsAcceptance) {
    world_.display.pages->mounted = false;
    // Large enough for a bigger edge, yet the answer below says 1280: the size does not count
    // while no navigator is mounted.
    world_.display.pages->size = QSizeF(3840, 2160);
    Json body = requestFor(sourceSession(3));
    // Three control characters in a row become a single space, giving "Al pha" in both log lines.
    body["sourceAlias"] = "Al\r\n\npha";
    const HttpResponse response = post(body);
    ASSERT_EQ(response.status, 200) << response.body.constData();
    EXPECT_EQ(response.json()["displayEdge"], 1280);
    // The request is still answered 200; the end comes afterwards. Waiting for the source's
    // outgoing session to vanish shows that it was really told.
    ASSERT_TRUE(
        processEventsUntil([&] { return !display().state().incoming && !source().state().outgoing; }));
    EXPECT_TRUE(world_.display.pages->pushed.isEmpty());
    const QStringList log = world_.display.networkLog();
    EXPECT_TRUE(
        log.contains(QStringLiteral("[Gallery] START incoming device=\"Al pha\" items=3 display@1280")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[Gallery] STOP incoming device=\"Al pha\" reason=display")));
}

// A session ended while its acceptance waited is not answered as accepted, leaves nothing behind and
// does not keep the screen awake.
TEST_F(SessionAcceptance, aSessionEndedWhileTheWakeLockComesOnIsNotAccepted) {
    const std::shared_ptr<FakeWakeLock> wakeLock = world_.display.wakeLock;
    // Keeps turning the lock on unfinished until complete() is called, which holds the acceptance
    // open in the middle.
    wakeLock->pending = std::make_shared<Completion>();
    const OutgoingGallerySession session = sourceSession(3);
    // Not waited for here: the task is already running and its answer is collected only after the
    // session has been ended.
    QCoro::Task<HttpResponse> answering =
        postFrom(world_.source.installation.get(), writeJson(requestFor(session)));
    // Once the lock has been asked for, the request has passed its checks and is suspended in the
    // acceptance.
    ASSERT_TRUE(processEventsUntil([&] { return wakeLock->onCalls == 1; }));
    // The session is in the state before the lock is on, so it can be ended in this gap.
    ASSERT_TRUE(display().state().incoming.has_value());
    test::waitFor(display().endIncomingSession(
        GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    // The lock comes on only now, for a session that is gone. The acceptance has to notice this
    // and release it again, or `held` would stay true.
    wakeLock->pending->complete();
    const HttpResponse response = test::waitFor(std::move(answering));

    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(SessionWorld::messageOf(response), QStringLiteral("Request body malformed"));
    EXPECT_FALSE(display().state().incoming.has_value());
    EXPECT_FALSE(wakeLock->held);
    EXPECT_TRUE(world_.display.pages->pushed.isEmpty());
    // Nothing of it refuses the next start.
    wakeLock->pending.reset();
    Json again = requestFor(session);
    again["sessionId"] = std::string(32, 'd');
    EXPECT_EQ(post(again).status, 200);
}

TEST_F(SessionAcceptance, aSourceThatListsMoreThanItsItemCountHasTheRestIgnored) {
    const OutgoingGallerySession session = sourceSession(250);
    // With the 32 refs from the request, a full page of 200 would reach 232, two more than
    // announced.
    ASSERT_EQ(post(requestFor(session, 230)).status, 200);
    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
    const IncomingGallerySession& incoming = *display().state().incoming;
    ASSERT_EQ(incoming.items.size(), 230);
    // The last one kept is number 230 of the source's list, so the surplus is cut off at the end
    // and nothing is skipped before it.
    EXPECT_EQ(incoming.items.back().id, session.assets[229].first);
    EXPECT_FALSE(incoming.manifestError);
}

TEST_F(SessionAcceptance, aSourceThatListsAnIdTwiceLeavesTheSessionWithItsManifestError) {
    OutgoingGallerySession session = sourceSession(40);
    // Index 3 travels with the request and index 35 comes with the page, so the repeat shows only
    // when the page is joined to what is already there.
    session.assets[35].first = session.assets[3].first;
    // `session` is a copy; the source would go on serving the original list if the changed one
    // were not published.
    source().publishState(source().state().withOutgoing(session));
    ASSERT_EQ(post(requestFor(session)).status, 200);
    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
    const IncomingGallerySession& incoming = *display().state().incoming;
    EXPECT_EQ(incoming.manifestError, QStringLiteral("Failed to connect"));
    // The page is dropped as a whole: the refs at 32 to 34, which are in order, are not kept
    // either.
    EXPECT_EQ(incoming.items.size(), 32);
    // Such a list counts as a source that cannot be used, so the give-up timer starts, unlike
    // after the empty page below.
    EXPECT_FALSE(incoming.sourceReachable);
    EXPECT_TRUE(display().isGiveUpArmed());
}

class SessionAcceptanceOnFakeTime : public SessionAcceptance {
protected:
    SessionAcceptanceOnFakeTime()
        : SessionAcceptance(std::make_shared<FakeClock>()) {}

    // Lets the health poll of the next 3 s run to its end, however long its loopback TLS takes.
    void nextHealthPoll() {
        // The fake clock only makes the poll start. Its request runs over a real connection, which
        // is why the event loop has to turn until it is done.
        clock_->advance(GallerySessionController::healthPollInterval);
        // Checked right after the advance; otherwise the wait below would succeed at once without
        // a poll having run.
        ASSERT_TRUE(display().isPollInFlight());
        ASSERT_TRUE(processEventsUntil([&] { return !display().isPollInFlight(); }));
    }
};

// A source that answers with an empty page is there but has nothing more for now; its health poll
// resumes the list.
TEST_F(SessionAcceptanceOnFakeTime, anEmptyPageStopsTheListUntilAHealthPollResumesIt) {
    OutgoingGallerySession session = sourceSession(40);
    // 45 are announced but the list has 40: the request brings 32, a page brings 8, and the next
    // page is empty.
    ASSERT_EQ(post(requestFor(session, 45)).status, 200);
    ASSERT_TRUE(processEventsUntil([&] { return manifestSettled(); }));
    {
        // The block ends this reference before the state it points into is replaced by later
        // events.
        const IncomingGallerySession& incoming = *display().state().incoming;
        EXPECT_EQ(incoming.items.size(), 40);
        EXPECT_EQ(incoming.manifestError, QStringLiteral("Failed to connect"));
        // The error stands for the unfinished list only. The source did answer, so nothing counts
        // down to the end of the session.
        EXPECT_TRUE(incoming.sourceReachable);
        EXPECT_FALSE(display().isGiveUpArmed());
    }

    const GalleryItem more = session.items.front();
    for (int index = 0; index < 5; ++index) {
        session.items.append(more);
        // Items and assets grow together to stay in step. The five new ids are 32 times a, b, c, d
        // and e, all different, so the last ref to arrive is the one made of e.
        session.assets.emplace_back(QString(32, QLatin1Char('a' + index)), more);
    }
    // Publishing alone tells the display nothing; it asks again only after the next health poll
    // succeeds.
    source().publishState(source().state().withOutgoing(session));
    nextHealthPoll();
    ASSERT_TRUE(processEventsUntil([&] { return display().state().incoming->items.size() == 45; }));
    // The resumed loading also clears the error that stopped it.
    EXPECT_FALSE(display().state().incoming->manifestError);
    EXPECT_EQ(display().state().incoming->items.back().id, QString(32, QLatin1Char('e')));
}

TEST_F(SessionAcceptanceOnFakeTime, aHealthPollThatFailsArmsTheGiveUp) {
    const OutgoingGallerySession session = sourceSession(3);
    ASSERT_EQ(post(requestFor(session)).status, 200);
    // A first poll that succeeds shows that the failure below comes from the missing session and
    // not from the polling itself.
    nextHealthPoll();
    EXPECT_TRUE(display().state().incoming->sourceReachable);
    EXPECT_FALSE(display().isGiveUpArmed());

    // The source forgets the session without telling: its health route refuses the token.
    source().publishState(source().state().withOutgoing(std::nullopt));
    // The route still answers, but with a refusal, and that counts as a failed poll just like no
    // answer.
    nextHealthPoll();
    EXPECT_FALSE(display().state().incoming->sourceReachable);
    EXPECT_TRUE(display().isGiveUpArmed());

    // Thirty seconds from the first failure, whatever the polls between say.
    for (int poll = 0; poll < 9; ++poll)
        nextHealthPoll();
    // Nine polls of 3 s make 27 s since the first failure, so the session is still there. A timer
    // restarted by each failure would look the same here, but would not run out with the next
    // step.
    EXPECT_TRUE(display().state().incoming.has_value());
    // Reaches 30 s. The clock is advanced directly because nextHealthPoll insists on a poll in
    // flight, while this step is meant to end the session.
    clock_->advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return !display().state().incoming; }));
    // The player is left exactly once.
    EXPECT_EQ(world_.display.pages->returns, 1);
}

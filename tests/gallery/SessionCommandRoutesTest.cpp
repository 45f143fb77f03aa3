/*
 * Drives the display's side of a gallery session through its HTTP routes and checks three things:
 * the show the display holds, the answer it gives, and what the source has learned. Each test
 * starts with showFromSource, which publishes matching outgoing and incoming sessions on two
 * paired controllers. Most requests then travel as the source's own, with the session's token,
 * while two tests call the route coroutines directly so that a session can end while a request is
 * suspended. The display reports back to the source asynchronously, so tests wait in settled
 * before they compare both sides after a command. A derived fixture adds a fake window to observe
 * activation.
 */
#include "core/platform/PlatformServices.h"
#include "core/settings/SlideshowTransitionType.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/GallerySessionProvider.h"
#include "gallery/session/SessionIdentifiers.h"
#include "gallery/session/SessionRoutes.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/server/HttpServerLimits.h"
#include "network/server/RequestBody.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The zero-based index goes into both name and path, so a count of 2 gives slide-0.jpg and
// slide-1.jpg; a count of 0 gives an empty list.
QList<GalleryItem> namedItems(int count) {
    QList<GalleryItem> items;
    for (int index = 0; index < count; ++index) {
        GalleryItem item;
        item.displayName = QStringLiteral("slide-%1.jpg").arg(index);
        item.path = QStringLiteral("/slides/slide-%1.jpg").arg(index);
        items.append(item);
    }
    return items;
}

// Collects the keys in the object's own iteration order, so a comparison with presentationKeys
// checks the order of the fields as well as their presence.
std::vector<std::string> replyKeys(const Json& object) {
    std::vector<std::string> keys;
    for (auto entry = object.begin(); entry != object.end(); ++entry)
        keys.push_back(entry.key());
    return keys;
}

// The order here is part of the expectation. It is not alphabetical, so a Json type that sorted
// its keys would fail the comparison.
const std::vector<std::string> presentationKeys{"state", "shuffleReady", "canSourceControl"};

// A session of the source shown on the paired display, its commands sent by the source's session client
// over loopback TLS.
class DisplayRoutes : public ::testing::Test {
protected:
    // A derived fixture with its own SetUp has to call this one, or its two installations stay
    // unpaired.
    void SetUp() override { world_.pair(); }

    GallerySessionController& display() { return world_.display.controller(); }
    GallerySessionController& source() { return world_.source.controller(); }
    // Dereferences the optional without a check, so call it only while the display holds an
    // incoming session. Tests that need a snapshot from before a request take a copy of the
    // result.
    const IncomingGallerySession& shown() { return *display().state().incoming; }

    // `itemCount` items of which the display knows `loaded`, shown from `presentation`, the source allowed
    // to steer and both sides supporting shuffle.
    void showFromSource(int itemCount, int loaded, PresentationState presentation) {
        // outgoing_ keeps the id and token that routeOf and token() use later. A second call
        // overwrites it, so a test that still needs the earlier session must copy it first.
        outgoing_ = world_.startOutgoing(namedItems(itemCount));
        outgoing_.supportsShuffle = true;
        outgoing_.canSourceControl = true;
        outgoing_.state = presentation;
        source().publishState(source().state().withOutgoing(outgoing_));
        // Built from outgoing_ after its flags are set, so that both sides describe the same
        // session.
        IncomingGallerySession incoming = world_.startIncoming(outgoing_);
        for (int index = 0; index < loaded; ++index)
            incoming.items.append(SessionItemRef{newOpaqueId()});
        // The display's copy gets the same state and rights as the source's, so the two sides
        // start out equal and settled has a common baseline.
        incoming.state = presentation;
        incoming.canSourceControl = true;
        incoming.supportsShuffle = true;
        display().publishState(display().state().withIncoming(incoming));
    }

    // Uses the session started last, giving for example /gallery/session/<id>/command.
    QString routeOf(const QString& route) const {
        return QStringLiteral("/gallery/session/") + outgoing_.sessionId + QLatin1Char('/') + route;
    }

    HttpResponse post(const QString& route, const QByteArray& body, const QString& token) {
        return world_.sendAsSource("POST", routeOf(route), token, body);
    }
    HttpResponse command(const Json& body) {
        return post(QStringLiteral("command"), writeJson(body), token());
    }
    HttpResponse stateRoute(const QByteArray& method = "GET") {
        return world_.sendAsSource(method, routeOf(QStringLiteral("state")), token());
    }
    const QString& token() const { return outgoing_.token; }

    // The display's report of its latest state has reached the source and the display has its answer,
    // so nothing a command set off is still under way.
    bool settled() {
        // Reports travel from the display to the source, so the requests to count are those of the
        // display's session client, addressed to the source's port.
        const std::shared_ptr<ApiClient> client =
            world_.display.installation->container().get(apiClientsProvider).sessionClient;
        const int sourcePort = world_.source.installation->port();
        // Equal revisions and rights show that the source has taken in the report, but the display
        // may still be waiting for the reply. The request counts cover that rest: none active and
        // none queued.
        return processEventsUntil([&] {
            // Both sessions are tested for presence before shown() is dereferenced. Once either
            // has ended the condition cannot hold, so settled is of no use after a session is
            // gone.
            const std::optional<OutgoingGallerySession>& held = source().state().outgoing;
            return held && display().state().incoming && held->state.revision == shown().state.revision &&
                   held->canSourceControl == shown().canSourceControl &&
                   client->pinnedClient().activeRequests(QStringLiteral("127.0.0.1"), sourcePort) == 0 &&
                   client->pinnedClient().waitingRequests(QStringLiteral("127.0.0.1"), sourcePort) == 0;
        });
    }

    // The display's favourite of the source, with or without the right to steer shows.
    void allowControl(bool allowed) {
        // Changes the stored favourite and not the session itself. Tests send a request afterwards
        // and check that the session's canSourceControl has followed.
        FavoriteDevicesNotifier& favorites = world_.display.installation->favorites();
        // Looked up by the id the current session carries, so a session must be running and its
        // favourite must still exist.
        const FavoriteDevice favorite = *favorites.findById(shown().favoriteId);
        test::waitFor(favorites.dispatch(UpsertFavoriteAction{favorite.withPermissions(true, allowed)}));
    }

    // The answer of a refused command: its code, then the show as the display holds it now.
    Json refusal(const char* code) {
        // Reads the display at the moment of the call. Call it after the response when the request
        // may have changed the session; calling it beforehand works only where the show stays as
        // it is.
        Json expected = Json::object();
        expected["code"] = code;
        expected["state"] = shown().state.toJson();
        expected["shuffleReady"] = display().isShuffleReady();
        expected["canSourceControl"] = shown().canSourceControl;
        return expected;
    }

    // Must stay declared before world_: members are initialised in declaration order, and world_
    // is constructed from this pointer.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SessionWorld world_{clock_};
    OutgoingGallerySession outgoing_;
};

// A paused show without loop.
PresentationState pausedAt(int index) {
    // Fields not set here keep their defaults, including a revision of 0, which is why tests count
    // revisions from 0. With loop off, a step past the last item stays there instead of wrapping
    // to the first.
    PresentationState state;
    state.currentIndex = index;
    state.loop = false;
    return state;
}

// All steps run on one session and each starts from what the previous one left, so adding or
// moving a step shifts the expectations after it. Each accepted command raises the revision by one
// even when nothing visible changes: next at index 9 without loop stays at 9 and still counts.
TEST_F(DisplayRoutes, eachCommandOfTheSourceMovesTheShowInOrderAndTheSourceHearsOfIt) {
    showFromSource(10, 10, pausedAt(4));
    using Check = std::function<void(const IncomingGallerySession&)>;
    struct Step {
        const char* name;
        Json command;
        Check check;
    };
    // The index is captured by value because the returned check runs long after this call has
    // ended.
    const auto at = [](int index) {
        return
            [index](const IncomingGallerySession& session) { EXPECT_EQ(session.state.currentIndex, index); };
    };
    // Jump values are cut to whole numbers and then held within the list of ten: 2.9 gives 2, 500
    // gives 9, -3 gives 0. The huge double and the largest unsigned value must also end at 9,
    // which would fail if the conversion wrapped round to a negative number. An interval of 7.0
    // counts as whole and is accepted.
    const Step steps[] = {
        {"next", Json{{"action", "next"}, {"value", nullptr}}, at(5)},
        {"previous", Json{{"action", "previous"}, {"value", nullptr}}, at(4)},
        {"jump", Json{{"action", "jump"}, {"value", 7}}, at(7)},
        {"jumpFraction", Json{{"action", "jump"}, {"value", 2.9}}, at(2)},
        {"jumpPastTheEnd", Json{{"action", "jump"}, {"value", 500}}, at(9)},
        {"jumpBelowZero", Json{{"action", "jump"}, {"value", -3}}, at(0)},
        {"jumpHugeDouble", Json{{"action", "jump"}, {"value", 1e300}}, at(9)},
        {"jumpHugeUnsigned", Json{{"action", "jump"}, {"value", std::numeric_limits<std::uint64_t>::max()}},
         at(9)},
        {"nextAtTheEndWithoutLoop", Json{{"action", "next"}}, at(9)},
        {"interval", Json{{"action", "interval"}, {"value", 12}},
         [](const IncomingGallerySession& session) { EXPECT_EQ(session.state.intervalSeconds, 12); }},
        {"intervalWholeDouble", Json{{"action", "interval"}, {"value", 7.0}},
         [](const IncomingGallerySession& session) { EXPECT_EQ(session.state.intervalSeconds, 7); }},
        {"transition", Json{{"action", "transition"}, {"value", "fade"}},
         [](const IncomingGallerySession& session) {
             EXPECT_EQ(session.state.transitionType, SlideshowTransitionType::Fade);
         }},
        {"loop", Json{{"action", "loop"}, {"value", true}},
         [](const IncomingGallerySession& session) { EXPECT_TRUE(session.state.loop); }},
        {"nextAtTheEndWithLoop", Json{{"action", "next"}}, at(0)},
        {"playing", Json{{"action", "playing"}, {"value", true}},
         [](const IncomingGallerySession& session) { EXPECT_TRUE(session.state.playing); }},
        {"pause", Json{{"action", "playing"}, {"value", false}},
         [](const IncomingGallerySession& session) { EXPECT_FALSE(session.state.playing); }},
        {"fullscreen", Json{{"action", "fullscreen"}, {"value", true}},
         [](const IncomingGallerySession& session) { EXPECT_TRUE(session.state.fullscreen); }},
        {"toggleControls", Json{{"action", "toggleControls"}},
         [](const IncomingGallerySession& session) {
             // A toggle is reported as a rising count, not as a flag, and leaves the index where
             // the looping next put it, at 0.
             EXPECT_EQ(session.controlsToggleCount, 1);
             EXPECT_EQ(session.state.currentIndex, 0);
         }},
        {"jumpBeforeShuffle", Json{{"action", "jump"}, {"value", 6}}, at(6)},
        {"shuffle", Json{{"action", "shuffle"}, {"value", true}},
         [](const IncomingGallerySession& session) {
             // Asserted before shuffleOrder is indexed, since an unshuffled state need not have an
             // order to index into.
             ASSERT_TRUE(session.state.shuffle);
             // While shuffled, currentIndex is a position in shuffleOrder and the item on screen
             // is the entry at that position. Item 6 was showing before, so it must still be
             // showing, wherever the shuffle placed it.
             EXPECT_EQ(session.state.shuffleOrder[session.state.currentIndex], 6);
             // Counts changes of the order: 1 after shuffling and 2 after unshuffling. The jumps
             // in between do not raise it.
             EXPECT_EQ(session.state.orderRevision, 1);
         }},
        {"jumpToAnItemWhileShuffled", Json{{"action", "jump"}, {"value", 0}, {"itemIndex", 3}},
         [](const IncomingGallerySession& session) {
             // itemIndex names an item of the unshuffled list and takes precedence over value.
             // Value 0 alone would mean the first position of the shuffled order, which may hold
             // another item.
             EXPECT_EQ(session.state.shuffleOrder[session.state.currentIndex], 3);
         }},
        {"jumpToAnItemPastTheEnd",
         Json{{"action", "jump"}, {"value", 0}, {"itemIndex", std::numeric_limits<std::uint64_t>::max()}},
         [](const IncomingGallerySession& session) {
             // An item index beyond the list is held to the last item, 9, instead of being
             // refused.
             EXPECT_EQ(session.state.shuffleOrder[session.state.currentIndex], 9);
         }},
        {"jumpToAHugeItemIndex",
         Json{{"action", "jump"}, {"value", 0}, {"itemIndex", std::numeric_limits<std::int64_t>::min()}},
         [](const IncomingGallerySession& session) {
             // The lowest signed value is held to item 0, the other end of the same range.
             EXPECT_EQ(session.state.shuffleOrder[session.state.currentIndex], 0);
         }},
        {"jumpToTheLastItem", Json{{"action", "jump"}, {"value", 0}, {"itemIndex", 9}},
         [](const IncomingGallerySession& session) {
             // Leaves item 9 on screen, which the unshuffle step below relies on.
             EXPECT_EQ(session.state.shuffleOrder[session.state.currentIndex], 9);
         }},
        {"unshuffle", Json{{"action", "shuffle"}, {"value", false}},
         [](const IncomingGallerySession& session) {
             EXPECT_FALSE(session.state.shuffle);
             // Without an order the index is the item number again, so the item on screen stays
             // the same and currentIndex becomes 9.
             EXPECT_EQ(session.state.currentIndex, 9);
             EXPECT_EQ(session.state.orderRevision, 2);
         }},
    };
    // Running expectations for the whole table: revision grows with each accepted command,
    // navigations only with some of them.
    int revision = 0;
    int navigations = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const HttpResponse response = command(step.command);
        // Fatal on purpose: after a failed step the later expectations would no longer describe
        // the session.
        ASSERT_EQ(response.status, 200) << step.name << " " << response.body.toStdString();
        revision += 1;
        const std::string action = step.command.at("action").get<std::string>();
        // Counted by action, not by whether the index moved. A next that stays at 9 counts, while
        // unshuffling, which can change currentIndex, does not.
        if (action == "next" || action == "previous" || action == "jump")
            navigations += 1;
        const IncomingGallerySession& session = shown();
        EXPECT_EQ(session.state.revision, revision) << step.name;
        EXPECT_EQ(session.remoteNavigationCount, navigations) << step.name;
        step.check(session);
        const Json body = response.json();
        EXPECT_EQ(replyKeys(body), presentationKeys) << step.name;
        EXPECT_EQ(body["state"], session.state.toJson()) << step.name;
        EXPECT_EQ(body["shuffleReady"], true) << step.name;
        EXPECT_EQ(body["canSourceControl"], true) << step.name;
        // The source's copy lags behind the answer, so wait before comparing it and before the
        // next command goes out.
        ASSERT_TRUE(settled()) << step.name;
        EXPECT_EQ(source().state().outgoing->state, session.state) << step.name;
    }
}

// One session serves all cases, because none of them may change it. The final comparison takes in
// the whole session, so a stray revision or navigation count would show as well.
TEST_F(DisplayRoutes, aRefusedCommandChangesNothingAndItsAnswerCarriesTheShow) {
    showFromSource(5, 5, pausedAt(2));
    // A copy, so that it keeps the values from before the requests.
    const IncomingGallerySession before = shown();
    struct Refused {
        const char* name;
        QByteArray body;
        int status;
        Json expected;
    };
    const Json malformed{{"message", "Request body malformed"}};
    // The refusals are built here, before the first request, which holds only because a refused
    // command leaves the show unchanged. A JSON object that is no valid command is answered with a
    // code and the show; a body that is no JSON object gets just a message. In the oversized case
    // the leading spaces are legal JSON whitespace and the command is valid, so size is the sole
    // reason to refuse it.
    const Refused cases[] = {
        {"unknownAction", writeJson(Json{{"action", "rewind"}}), 400, refusal("invalid-command")},
        {"noAction", writeJson(Json{{"value", 3}}), 400, refusal("invalid-command")},
        {"actionNotAText", writeJson(Json{{"action", 7}}), 400, refusal("invalid-command")},
        {"intervalTooShort", writeJson(Json{{"action", "interval"}, {"value", 2}}), 400,
         refusal("invalid-command")},
        {"intervalTooLong", writeJson(Json{{"action", "interval"}, {"value", 61}}), 400,
         refusal("invalid-command")},
        {"intervalFraction", writeJson(Json{{"action", "interval"}, {"value", 4.5}}), 400,
         refusal("invalid-command")},
        {"toggleControlsWithAValue", writeJson(Json{{"action", "toggleControls"}, {"value", true}}), 400,
         refusal("invalid-command")},
        {"unknownTransition", writeJson(Json{{"action", "transition"}, {"value", "spin"}}), 400,
         refusal("invalid-command")},
        {"playingNotABoolean", writeJson(Json{{"action", "playing"}, {"value", "yes"}}), 400,
         refusal("invalid-command")},
        {"jumpWithoutAValue", writeJson(Json{{"action", "jump"}}), 400, refusal("invalid-command")},
        {"jumpToAFractionalItem", writeJson(Json{{"action", "jump"}, {"value", 0}, {"itemIndex", 1.5}}), 400,
         refusal("invalid-command")},
        {"notJson", "next please", 400, malformed},
        {"anArray", R"([{"action":"next"}])", 400, malformed},
        {"aText", R"("next")", 400, malformed},
        {"tooLarge", QByteArray(70'000, ' ') + R"({"action":"next"})", 413,
         Json{{"message", "Request body too large"}}},
    };
    for (const Refused& refused : cases) {
        const HttpResponse response = post(QStringLiteral("command"), refused.body, token());
        EXPECT_EQ(response.status, refused.status) << refused.name;
        EXPECT_EQ(response.json(), refused.expected) << refused.name;
    }
    EXPECT_EQ(shown(), before);
}

// Sends a valid and an unknown action. With the right to steer, the unknown one would be answered
// with 400, so 403 for both shows which check runs first.
TEST_F(DisplayRoutes, withoutTheRightToSteerTheSourceIsRefusedAndToldSo) {
    showFromSource(5, 5, pausedAt(2));
    allowControl(false);

    // The right is asked before the command is looked at.
    for (const Json& attempt : {Json{{"action", "next"}}, Json{{"action", "rewind"}}}) {
        const HttpResponse response = command(attempt);
        EXPECT_EQ(response.status, 403);
        const Json body = response.json();
        // Called after the response, when the session has already followed the favourite.
        EXPECT_EQ(body, refusal("control-show-not-allowed"));
        // Needed beside the comparison above, which would also pass if the answer and the session
        // both still said true.
        EXPECT_EQ(body["canSourceControl"], false);
    }
    // The right is held beside the presentation state, so withdrawing it leaves the state equal to
    // the initial one.
    EXPECT_EQ(shown().state, pausedAt(2));
    EXPECT_FALSE(shown().canSourceControl);
    // The source heard of it before its command was answered.
    EXPECT_FALSE(source().state().outgoing->canSourceControl);
    ASSERT_TRUE(settled());

    // A source whose favourite is gone may not steer either.
    allowControl(true);
    // The right was granted again just above, so the 403 that follows comes from the missing
    // favourite and not from the earlier withdrawal.
    FavoriteDevicesNotifier& favorites = world_.display.installation->favorites();
    test::waitFor(favorites.dispatch(RemoveFavoriteAction{world_.source.installation->fingerprint()}));
    EXPECT_EQ(command(Json{{"action", "next"}}).status, 403);
    EXPECT_EQ(shown().state, pausedAt(2));
}

// Takes the two conditions one at a time: first support is there but just 4 of 6 items are known,
// then the list is complete but support is off.
TEST_F(DisplayRoutes, aShuffleIsUnavailableUntilTheWholeListIsKnownOrWithoutSupport) {
    showFromSource(6, 4, pausedAt(1));
    HttpResponse response = command(Json{{"action", "shuffle"}, {"value", true}});
    EXPECT_EQ(response.status, 409);
    EXPECT_EQ(response.json(), refusal("shuffle-unavailable"));
    // Fixes the value itself, since refusal copies whatever isShuffleReady returns.
    EXPECT_EQ(response.json()["shuffleReady"], false);

    // A copy of the session, topped up from 4 to 6 items, so that the missing support is the
    // remaining obstacle.
    IncomingGallerySession whole = shown();
    while (whole.items.size() < whole.itemCount)
        whole.items.append(SessionItemRef{newOpaqueId()});
    whole.supportsShuffle = false;
    display().publishState(display().state().withIncoming(whole));
    response = command(Json{{"action", "shuffle"}, {"value", true}});
    EXPECT_EQ(response.status, 409);
    EXPECT_EQ(shown(), whole);
}

// The guard comes first on the command and state routes; the full-screen switch reads its body first.
TEST_F(DisplayRoutes, requestsNotOfTheSessionAreRefused) {
    showFromSource(3, 3, pausedAt(0));
    const QByteArray next = writeJson(Json{{"action", "next"}});
    const QByteArray fullscreen = writeJson(Json{{"fullscreen", true}});
    // Shares its first 42 characters with the real token, so a check of that prefix alone would
    // accept it.
    const QString wrongToken = token().left(42) + QLatin1Char('x');
    const Json invalidToken{{"message", "Invalid session token"}};
    const Json malformed{{"message", "Request body malformed"}};
    struct Case {
        const char* name;
        QByteArray method;
        QString route;
        QByteArray body;
        QString token;
        Json expected;
        int status;
    };
    // A fresh id combined with the valid token: the token has to belong to the session named in
    // the path.
    const QString otherSession = QStringLiteral("/gallery/session/") + newSessionId() + QStringLiteral("/");
    // The body [1] is valid JSON but not an object. With a wrong token it gets 401 from the
    // command route and 400 from the display route, which shows the order of the checks in each.
    const Case cases[] = {
        {"commandWrongToken", "POST", routeOf(QStringLiteral("command")), next, wrongToken, invalidToken,
         401},
        {"commandOtherSession", "POST", otherSession + QStringLiteral("command"), next, token(), invalidToken,
         401},
        {"commandMalformedWrongToken", "POST", routeOf(QStringLiteral("command")), "[1]", wrongToken,
         invalidToken, 401},
        {"displayWrongToken", "POST", routeOf(QStringLiteral("display")), fullscreen, wrongToken,
         invalidToken, 401},
        {"displayMalformedWrongToken", "POST", routeOf(QStringLiteral("display")), "[1]", wrongToken,
         malformed, 400},
        {"stateWrongToken", "GET", routeOf(QStringLiteral("state")), {}, wrongToken, invalidToken, 401},
        {"stateOtherSession", "GET", otherSession + QStringLiteral("state"), {}, token(), invalidToken, 401},
    };
    for (const Case& request : cases) {
        const HttpResponse response =
            world_.sendAsSource(request.method, request.route, request.token, request.body);
        EXPECT_EQ(response.status, request.status) << request.name;
        EXPECT_EQ(response.json(), request.expected) << request.name;
    }
    EXPECT_EQ(shown().state, pausedAt(0));

    // Without a session the guard still answers, before the command could find no session.
    test::waitFor(display().endIncomingSession(
        GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    // outgoing_ still holds the ended session's id and token, so these requests are well formed
    // but match nothing on the display.
    const std::pair<QString, QByteArray> routes[] = {{QStringLiteral("command"), next},
                                                     {QStringLiteral("display"), fullscreen}};
    for (const auto& [route, body] : routes) {
        const HttpResponse response = post(route, body, token());
        EXPECT_EQ(response.status, 401) << route.toStdString();
        EXPECT_EQ(response.json(), invalidToken) << route.toStdString();
    }
    EXPECT_EQ(stateRoute().json(), invalidToken);
}

// Repeating a value is accepted and counted: on, onAgain and off bring the revision to 1, 2 and 3,
// and the two refused bodies leave it at 3 with full screen still off.
TEST_F(DisplayRoutes, theDisplayRouteSwitchesFullScreen) {
    showFromSource(3, 3, pausedAt(1));
    struct Switch {
        const char* name;
        QByteArray body;
        int status;
        bool fullscreen;
    };
    const Switch switches[] = {
        {"on", R"({"fullscreen":true})", 200, true},
        {"onAgain", R"({"fullscreen":true})", 200, true},
        {"off", R"({"fullscreen":false})", 200, false},
        {"absent", R"({"other":true})", 400, false},
        {"notABoolean", R"({"fullscreen":"yes"})", 400, false},
    };
    int revision = 0;
    for (const Switch& change : switches) {
        const HttpResponse response = post(QStringLiteral("display"), change.body, token());
        EXPECT_EQ(response.status, change.status) << change.name;
        if (change.status == 200) {
            revision += 1;
            EXPECT_EQ(replyKeys(response.json()), presentationKeys) << change.name;
        } else {
            // Evaluated after the response, so it carries the revision reached by the accepted
            // switches before it.
            EXPECT_EQ(response.json(), refusal("invalid-command")) << change.name;
        }
        EXPECT_EQ(shown().state.fullscreen, change.fullscreen) << change.name;
        EXPECT_EQ(shown().state.revision, revision) << change.name;
        EXPECT_EQ(shown().state.currentIndex, 1) << change.name;
        ASSERT_TRUE(settled()) << change.name;
    }
    // A bare true is valid JSON but no object, so it gets the plain message, unlike an object
    // without a usable fullscreen field, which is answered with the show.
    const HttpResponse notAnObject = post(QStringLiteral("display"), "true", token());
    EXPECT_EQ(notAnObject.status, 400);
    EXPECT_EQ(notAnObject.json(), Json({{"message", "Request body malformed"}}));
}

TEST_F(DisplayRoutes, theStateRouteAnswersTheShowAndFollowsTheFavouritesRight) {
    showFromSource(4, 4, pausedAt(3));
    HttpResponse response = stateRoute();
    EXPECT_EQ(response.status, 200);
    // Written out by hand and not read from the display, so that a wrong state held there cannot
    // confirm itself. It is reused below with just the right changed.
    Json expected = Json::object();
    expected["state"] = pausedAt(3).toJson();
    expected["shuffleReady"] = true;
    expected["canSourceControl"] = true;
    EXPECT_EQ(response.json(), expected);

    allowControl(false);
    response = stateRoute();
    expected["canSourceControl"] = false;
    EXPECT_EQ(response.json(), expected);
    EXPECT_FALSE(shown().canSourceControl);
    // The source was told before the answer.
    EXPECT_FALSE(source().state().outgoing->canSourceControl);

    allowControl(true);
    // HEAD has the same effect on the session as GET: though no body comes back, both sides must
    // hold the restored right afterwards.
    response = stateRoute("HEAD");
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_TRUE(shown().canSourceControl);
    EXPECT_TRUE(source().state().outgoing->canSourceControl);
    ASSERT_TRUE(settled());
}

// The route called as the server calls it, its body still coming in while the display's sessions change.
TEST_F(DisplayRoutes, aCommandIsNotAppliedToASessionThatBeganWhileItsBodyCameIn) {
    showFromSource(5, 5, pausedAt(2));
    // Kept because the second showFromSource below overwrites outgoing_, while the request has to
    // go on naming this session.
    const OutgoingGallerySession first = outgoing_;
    // Nothing is appended and the body is not finished yet, so the route has to suspend while
    // reading it.
    auto body = std::make_shared<RequestBody>(std::nullopt, maxRequestBodyBytes);
    ServerRequest request;
    request.method = "POST";
    request.path =
        ::SessionRoutes::basePath + QLatin1Char('/') + first.sessionId + QStringLiteral("/command");
    request.headers = {{"authorization", "Bearer " + first.token.toUtf8()}};
    // Filled in by hand, because calling the route directly skips the matching that would take the
    // id from the path.
    request.pathParameters.insert(QStringLiteral("sessionId"), first.sessionId);
    request.body = body;
    // Passes its task and target as parameters instead of capturing them: a coroutine copies its
    // parameters into its frame, whereas captures live in the lambda object and could be gone when
    // it resumes.
    const auto answer = [](QCoro::Task<ServerResponse> answering,
                           std::optional<ServerResponse>* answered) -> QCoro::Task<> {
        *answered = co_await std::move(answering);
    };
    // Declared before running so that it outlives the coroutine, which writes through a pointer to
    // it.
    std::optional<ServerResponse> answered;
    // A QCoro task starts at once, so the route has already run to its first suspension when this
    // statement ends.
    QCoro::Task<> running =
        answer(::SessionRoutes::command(world_.display.installation->container().read(gallerySessionProvider),
                                        request),
               &answered);
    // An empty result also shows that the first session passed the guard, since a failed guard
    // would have answered 401 without waiting for the body.
    EXPECT_FALSE(answered);

    test::waitFor(display().endIncomingSession(
        GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    showFromSource(5, 5, pausedAt(2));
    // The new show starts at index 2 as well. Had the late next been applied to whichever session
    // is current, it would stand at 3 and differ from this copy.
    const IncomingGallerySession second = shown();
    const QByteArray next = writeJson(Json{{"action", "next"}});
    // The bytes and the end mark are in place before publish, so a reader it wakes finds the
    // complete command.
    body->append(next.constData(), static_cast<size_t>(next.size()));
    body->finish();
    body->publish();
    test::waitFor(std::move(running));

    ASSERT_TRUE(answered);
    // The guard passed when the request began, so this 401 has to come from a second check made
    // after the body was read.
    EXPECT_EQ(answered->status, 401);
    EXPECT_EQ(shown(), second);
}

TEST_F(DisplayRoutes, aStateRequestWhoseSessionEndsWhileTheSourceIsToldIsRefused) {
    showFromSource(5, 5, pausedAt(2));
    // Gives the route something to tell the source, which is the wait during which the session can
    // end. With the right unchanged there would be no such news to wait for.
    allowControl(false);
    ServerRequest request;
    request.method = "GET";
    request.path =
        ::SessionRoutes::basePath + QLatin1Char('/') + outgoing_.sessionId + QStringLiteral("/state");
    request.headers = {{"authorization", "Bearer " + token().toUtf8()}};
    request.pathParameters.insert(QStringLiteral("sessionId"), outgoing_.sessionId);
    const auto answer = [](QCoro::Task<ServerResponse> answering,
                           std::optional<ServerResponse>* answered) -> QCoro::Task<> {
        *answered = co_await std::move(answering);
    };
    std::optional<ServerResponse> answered;
    // No events are processed between this start and the assertion below, so the source's reply
    // cannot have been handled yet.
    QCoro::Task<> running =
        answer(::SessionRoutes::state(world_.display.installation->container().read(gallerySessionProvider),
                                      request),
               &answered);
    // The route now waits for the source to hear that it lost its right.
    ASSERT_FALSE(answered);
    test::waitFor(display().endIncomingSession(
        GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    test::waitFor(std::move(running));
    ASSERT_TRUE(answered);
    // The session was valid when the request arrived, so the route has to look at it again after
    // the wait instead of describing a show that is gone.
    EXPECT_EQ(answered->status, 401);
}

// Registers its window with the process-wide platform services for the length of one test, so that
// tests can see when a command activates it or act in the middle of the activation.
class DisplayRoutesWithWindow : public DisplayRoutes {
protected:
    // A window that can run something while it comes forward.
    class Window : public FakeAppWindow {
    public:
        void activateWindow() override {
            // The base runs first, so the fake has done its own part before the hook changes
            // anything.
            FakeAppWindow::activateWindow();
            // Most tests may leave the hook unset, and calling an empty std::function throws.
            if (onActivate)
                onActivate();
        }
        std::function<void()> onActivate;
    };

    void SetUp() override {
        DisplayRoutes::SetUp();
        PlatformServices::instance().registerAppWindow(&window_);
    }
    // The services hold a plain pointer and outlive the fixture, so it is cleared here, before
    // window_ is destroyed.
    void TearDown() override { PlatformServices::instance().registerAppWindow(nullptr); }

    Window window_;
};

TEST_F(DisplayRoutesWithWindow, aCommandThatShowsSomethingBringsTheWindowForwardFirst) {
    showFromSource(5, 5, pausedAt(0));
    struct Step {
        const char* name;
        Json command;
        bool activates;
    };
    // What matters is the effect and not just the action: fullscreen false while already false
    // leaves the window alone, and fullscreen true later activates it. The later step therefore
    // relies on the show still being windowed.
    const Step steps[] = {
        {"loop", Json{{"action", "loop"}, {"value", true}}, false},
        {"interval", Json{{"action", "interval"}, {"value", 9}}, false},
        {"pause", Json{{"action", "playing"}, {"value", false}}, false},
        {"fullscreenAsItIs", Json{{"action", "fullscreen"}, {"value", false}}, false},
        {"next", Json{{"action", "next"}}, true},
        {"jump", Json{{"action", "jump"}, {"value", 3}}, true},
        {"toggleControls", Json{{"action", "toggleControls"}}, true},
        {"fullscreen", Json{{"action", "fullscreen"}, {"value", true}}, true},
        {"play", Json{{"action", "playing"}, {"value", true}}, true},
    };
    for (const Step& step : steps) {
        // Hidden each time, so that each activation shows it again.
        window_.visible = false;
        window_.active = false;
        // Cleared for each step, or an activation from an earlier command would be taken for one
        // of this command.
        window_.calls.clear();
        EXPECT_EQ(command(step.command).status, 200) << step.name;
        EXPECT_EQ(window_.calls.contains(QStringLiteral("activate")), step.activates) << step.name;
        ASSERT_TRUE(settled()) << step.name;
    }
}

// The hook ends the session inside activateWindow, after the guard has accepted the request. That
// gives 404 for a missing session, not the 401 of a failed guard, and shows that the command looks
// up the session again before moving it.
TEST_F(DisplayRoutesWithWindow, aSessionThatEndsWhileTheWindowComesForwardIsNotMoved) {
    showFromSource(5, 5, pausedAt(0));
    window_.onActivate = [this] { display().publishState(display().state().withIncoming(std::nullopt)); };
    const HttpResponse response = command(Json{{"action", "next"}});
    // The expected answer below is written out because refusal would dereference the incoming
    // session, which is empty by now.
    EXPECT_EQ(response.status, 404);
    // No session is left to describe.
    EXPECT_EQ(response.json(), Json({{"code", "session-not-found"}}));
    EXPECT_FALSE(display().state().incoming);
    // A revision still at 0 shows that no moved state reached the source. settled cannot be used
    // here, as it needs a session on both sides.
    EXPECT_EQ(source().state().outgoing->state.revision, 0);
}

} // namespace

/*
 * Checks the records that two devices exchange to start a session, and the helpers around them. A
 * sample request is written, then read back in steps: the header first, then the proposal and the
 * first items, which report failures with their own codes. The reply is read leniently for single
 * fields but strictly for its state. Pages of further item ids are added to a list that must stay
 * unchanged when a page is refused. The last test derives the display edge from a fake view.
 */
#include "gallery/session/GallerySessionError.h"
#include "gallery/session/IncomingSessionStart.h"
#include "gallery/session/ManifestRefs.h"
#include "gallery/session/SessionAccept.h"
#include "gallery/session/SessionRequest.h"
#include "support/FakeSessionPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// Gives a well-formed 32-character id as long as the character is a hex digit. Different digits
// give ids that are easy to tell apart in the expected JSON.
QString hexId(char digit) {
    return QString(32, QLatin1Char(digit));
}

// A request that every reading step accepts, with itemCount matching its two initial items. Tests
// replace single keys in its JSON, so a failure can be traced to the replaced key. A change to a
// value here also changes the exact text expected by the key order test.
SessionRequest sampleRequest() {
    SessionRequest request;
    request.sessionId = hexId('a');
    request.pairId = hexId('b');
    request.token = QString(43, QLatin1Char('t'));
    request.sourcePort = 41287;
    request.sourceFingerprint = QString(40, QLatin1Char('f'));
    request.sourceAlias = QStringLiteral("Alpha");
    request.sourceDeviceType = QStringLiteral("Linux");
    request.itemCount = 2;
    request.initialPresentation = InitialPresentation{};
    request.initialItems = {SessionItemRef{hexId('1')}, SessionItemRef{hexId('2')}};
    return request;
}

} // namespace

TEST(SessionRequestJson, writesItsKeysInOrderAndReadsBackInItsSteps) {
    const SessionRequest request = sampleRequest();
    const Json json = request.toJson();
    EXPECT_EQ(
        writeJson(json),
        QByteArray(
            R"({"sessionId":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","pairId":"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",)"
            R"("token":"ttttttttttttttttttttttttttttttttttttttttttt","sourcePort":41287,)"
            R"("sourceFingerprint":"ffffffffffffffffffffffffffffffffffffffff","sourceAlias":"Alpha",)"
            R"("sourceDeviceType":"Linux","itemCount":2,"supportsShuffle":true,)"
            R"("initialPresentation":{"autoplay":false,"intervalSeconds":5,"transitionType":"slide",)"
            R"("loop":true,"shuffle":false,"fullscreen":false},)"
            R"("initialItems":[{"id":"11111111111111111111111111111111"},)"
            R"({"id":"22222222222222222222222222222222"}]})"));

    // The header comes first because reading the items needs its item count. It does not fill in
    // the proposal or the items, so the comparison with the original holds only after the next two
    // assignments.
    SessionRequest read = SessionRequest::fromJsonHeader(json);
    read.initialPresentation = SessionRequest::initialPresentationOf(json);
    read.initialItems = SessionRequest::initialItemsOf(json, read.itemCount);
    EXPECT_EQ(read, request);
    EXPECT_EQ(SessionRequest::pairIdOf(json), request.pairId);
}

// The port and the item count need only an integral value; the reader never casts an unbounded double.
TEST(SessionRequestJson, theHeaderTakesIntegralNumbersAndLeavesTheRestToLaterSteps) {
    // Whole doubles such as 8080.0 count as integers. The wrong types that follow do not throw:
    // the fingerprint and the device type read as empty text, and "true" as text does not switch
    // shuffle support on. The initial items are replaced by text to prove that the header step
    // does not look at them.
    Json json = sampleRequest().toJson();
    json["sourcePort"] = 8080.0;
    json["itemCount"] = 3.0;
    json["sourceFingerprint"] = 7;
    json["sourceDeviceType"] = nullptr;
    json["supportsShuffle"] = "true";
    json["initialItems"] = "not checked here";
    const SessionRequest read = SessionRequest::fromJsonHeader(json);
    EXPECT_EQ(read.sourcePort, 8080);
    EXPECT_EQ(read.itemCount, 3);
    EXPECT_EQ(read.sourceFingerprint, QString());
    EXPECT_EQ(read.sourceDeviceType, QString());
    EXPECT_FALSE(read.supportsShuffle);

    // The values are far out of range in both directions, fractional, not a number, the largest
    // unsigned 64-bit integer, which would turn into -1 in a signed one, and a number written as
    // text.
    for (const Json& port :
         {Json(1e300), Json(-1e300), Json(65535.5), Json(std::numeric_limits<double>::quiet_NaN()),
          Json(18446744073709551615u), Json("41287")}) {
        json["sourcePort"] = port;
        EXPECT_THROW(SessionRequest::fromJsonHeader(json), JsonFormatError) << port.dump();
    }
}

TEST(SessionRequestJson, theProposalAndTheFirstItemsFailWithTheirOwnCodes) {
    // Turns the outcome of a read into a string that the table can compare, with "none" for
    // success. Only GallerySessionError is caught, so a JsonFormatError that was not translated
    // into a coded error would escape and fail the test.
    const auto codeOf = [](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const GallerySessionError& error) {
            return error.code().toStdString();
        }
        return "none";
    };
    // One replacement in the sample request: the value put under the key, and the code that
    // reading it must give.
    struct Case {
        const char* name;
        const char* key;
        Json value;
        const char* code;
    };
    // A null proposal counts as no error, while a proposal that is present must be valid. Hex ids
    // may be upper case here, although the manifest pages refuse them. The upper case row also
    // shows that one item is enough when the item count is 2.
    const Case cases[] = {
        {"proposalNotAnObject", "initialPresentation", "slide", "initial-presentation-invalid"},
        {"proposalIntervalTooShort", "initialPresentation",
         Json::parse(R"({"autoplay":true,"intervalSeconds":2,)"
                     R"("transitionType":"fade","loop":true,)"
                     R"("fullscreen":false})"),
         "initial-presentation-invalid"},
        {"proposalNull", "initialPresentation", nullptr, "none"},
        {"itemsNotAnArray", "initialItems", Json::object(), "initial-items-invalid"},
        {"itemWithoutId", "initialItems", Json::parse(R"([{"name":"x"}])"), "initial-items-invalid"},
        {"itemIdNotHex", "initialItems", Json::parse(R"([{"id":"gggggggggggggggggggggggggggggggg"}])"),
         "initial-items-invalid"},
        {"itemIdNotText", "initialItems", Json::parse(R"([{"id":5}])"), "initial-items-invalid"},
        {"itemUpperCaseHex", "initialItems", Json::parse(R"([{"id":"ABCDEFABCDEFABCDEFABCDEFABCDEFAB"}])"),
         "none"},
    };
    for (const Case& c : cases) {
        Json json = sampleRequest().toJson();
        json[c.key] = c.value;
        // Both steps run for each row. The key that was not replaced still holds the sample's
        // valid value, so the code can come only from the replaced one.
        EXPECT_EQ(codeOf([&] {
                      SessionRequest::initialPresentationOf(json);
                      SessionRequest::initialItemsOf(json, 2);
                  }),
                  c.code)
            << c.name;
    }
}

// The written reply has no shuffleOrder because its state is not shuffled. Reading takes the item
// count, 3 here, as a second argument, since a shuffle order in the state is checked against it.
TEST(SessionAcceptJson, writesItsKeysInOrderAndTheSourceReadsOnlyWhatItCanTrust) {
    SessionAccept accept;
    accept.sessionId = hexId('a');
    accept.supportsShuffle = true;
    accept.canSourceControl = true;
    accept.displayEdge = 2560;
    EXPECT_EQ(writeJson(accept.toJson()),
              QByteArray(
                  R"({"sessionId":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","supportsShuffle":true,)"
                  R"("shuffleReady":false,"canSourceControl":true,"state":{"currentIndex":0,"playing":false,)"
                  R"("intervalSeconds":5,"loop":true,"transitionType":"slide","fullscreen":false,)"
                  R"("revision":0,"shuffle":false,"orderRevision":0},"displayEdge":2560})"));
    EXPECT_EQ(SessionAccept::fromJson(accept.toJson(), 3), accept);

    struct Case {
        const char* reply;
        int displayEdge;
        bool canSourceControl;
    };
    // A missing or null edge becomes 1920, whereas a number is snapped to the ladder: 100 goes up
    // to 1280, 3000 to 3840, and 1e300 is held at the top edge. Control is granted only by a real
    // boolean true, not by the text "true".
    const Case cases[] = {{R"({})", 1920, false},
                          {R"({"displayEdge":3000,"canSourceControl":"true"})", 3840, false},
                          {R"({"displayEdge":1e300,"canSourceControl":true})", 3840, true},
                          {R"({"displayEdge":null,"canSourceControl":null})", 1920, false},
                          {R"({"displayEdge":100})", 1280, false}};
    for (const Case& c : cases) {
        const SessionAccept read = SessionAccept::fromJson(Json::parse(c.reply), 3);
        EXPECT_EQ(read.displayEdge, c.displayEdge) << c.reply;
        EXPECT_EQ(read.canSourceControl, c.canSourceControl) << c.reply;
        // None of these replies has a state, and that gives the default state rather than an
        // error.
        EXPECT_EQ(read.state, PresentationState{}) << c.reply;
    }
    // Leniency ends at the state: an order of two entries cannot cover three items, so the whole
    // reply is refused. The same goes for a reply that is not an object, although an empty object
    // is accepted.
    EXPECT_THROW(
        SessionAccept::fromJson(Json::parse(R"({"state":{"shuffle":true,"shuffleOrder":[0,1]}})"), 3),
        JsonFormatError);
    EXPECT_THROW(SessionAccept::fromJson(Json::array(), 3), JsonFormatError);
}

TEST(ManifestRefsPages, keepWellFormedNewIdsUpToTheItemCount) {
    // Builds a page reply from ids without checking them, so malformed ids can be passed on
    // purpose.
    const auto page = [](std::initializer_list<QString> ids) {
        Json items = Json::array();
        for (const QString& id : ids)
            items.push_back(Json{{"id", toJsonString(id)}});
        return Json{{"items", items}};
    };
    struct Case {
        const char* name;
        Json reply;
        // How many are appended; none when the page is malformed.
        std::optional<int> appended;
    };
    // Two refs are loaded and the item count is 5, so there is room for three: four new ids append
    // 3, and a malformed fourth is not even looked at. The rows with a trailing character matter
    // because a pattern ending in $ can still match before a final line feed, so the id has to be
    // matched as a whole.
    const Case cases[] = {
        {"twoNew", page({hexId('3'), hexId('4')}), 2},
        {"pastTheItemCount", page({hexId('3'), hexId('4'), hexId('5'), hexId('6')}), 3},
        {"malformedPastTheItemCountIsNotRead",
         page({hexId('3'), hexId('4'), hexId('5'), QStringLiteral("x")}), 3},
        {"noItems", Json::object(), 0},
        {"emptyItems", page({}), 0},
        {"upperCaseId", page({QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")}), std::nullopt},
        {"pathInId", page({QStringLiteral("../../../../../../../../assets/x")}), std::nullopt},
        {"shortId", page({QString(31, QLatin1Char('a'))}), std::nullopt},
        {"lineFeedAfterTheId", page({hexId('3') + QStringLiteral("\n")}), std::nullopt},
        {"lineBreakAfterTheId", page({hexId('3') + QStringLiteral("\r\n")}), std::nullopt},
        {"spaceAfterTheId", page({hexId('3') + QStringLiteral(" ")}), std::nullopt},
        {"nulAfterTheId", page({hexId('3') + QChar(u'\0')}), std::nullopt},
        {"moreThanAPage",
         [&] {
             // Makes one id more than a page may hold. Each is a distinct, well-formed number
             // padded to 32 hex digits, starting at 16, which is written as 10 after thirty zeros.
             // None equals a loaded id, so the refusal must come from the page length.
             QList<QString> ids;
             for (int index = 0; index <= ManifestRefs::pageSize; ++index)
                 ids.append(QStringLiteral("%1").arg(index + 16, 32, 16, QLatin1Char('0')));
             Json items = Json::array();
             for (const QString& id : ids)
                 items.push_back(Json{{"id", toJsonString(id)}});
             return Json{{"items", items}};
         }(),
         std::nullopt},
        {"idAlreadyLoaded", page({hexId('3'), hexId('1')}), std::nullopt},
        {"idTwiceInThePage", page({hexId('3'), hexId('3')}), std::nullopt},
        {"itemsNotAnArray", Json{{"items", "x"}}, std::nullopt},
        {"elementNotAnObject", Json{{"items", {1}}}, std::nullopt},
        {"replyNotAnObject", Json::array(), std::nullopt},
    };
    for (const Case& c : cases) {
        // A new list for each row keeps ids appended by one row from counting as duplicates in the
        // next.
        ManifestRefs refs({SessionItemRef{hexId('1')}, SessionItemRef{hexId('2')}}, 5);
        if (!c.appended) {
            EXPECT_THROW(refs.appendPage(c.reply), JsonFormatError) << c.name;
            // A refused page must leave nothing behind. In the idAlreadyLoaded row the first id is
            // new and valid, yet it must not stay in the list when the second one fails.
            EXPECT_EQ(refs.loaded(), 2) << c.name;
            continue;
        }
        EXPECT_EQ(refs.appendPage(c.reply), *c.appended) << c.name;
        EXPECT_EQ(refs.loaded(), 2 + *c.appended) << c.name;
    }
}

// The longer side is multiplied by the pixel ratio, rounded and then snapped: 1500 at 1.5 is 2250
// and gives 2560. Rounding comes before snapping, so 1280.4 stays at 1280 while 1280.6 becomes
// 1281 and moves up to 1920. A view that is not mounted gives 1280 whatever its size. The last row
// overflows to infinity when multiplied and must still end at 3840.
TEST(DisplayEdgeOfTheView, isTheLongerSideInDevicePixelsOnTheLadder) {
    struct Case {
        bool mounted;
        QSizeF size;
        qreal ratio;
        int edge;
    };
    const Case cases[] = {{false, {3840, 2160}, 1.0, 1280},   {true, {0, 0}, 1.0, 1280},
                          {true, {1280, 800}, 1.0, 1280},     {true, {800, 1280.4}, 1.0, 1280},
                          {true, {1280.6, 800}, 1.0, 1920},   {true, {1280, 800}, 2.0, 2560},
                          {true, {1500, 900}, 1.5, 2560},     {true, {5000, 3000}, 1.0, 3840},
                          {true, {1e308, 1e308}, 1e308, 3840}};
    for (const Case& c : cases) {
        FakeSessionPages pages;
        pages.mounted = c.mounted;
        pages.size = c.size;
        pages.ratio = c.ratio;
        EXPECT_EQ(displayEdgeOf(&pages), c.edge)
            << c.size.width() << "x" << c.size.height() << "@" << c.ratio;
    }
    // Without any pages object the result is the lowest edge, the same as for an unmounted view.
    EXPECT_EQ(displayEdgeOf(nullptr), 1280);
}

/*
 * Checks how small session records turn into JSON or text and back, and what their readers do with
 * odd input. Two parameterized suites parse each row's JSON, call the record's reader with it, and
 * compare either the result or the text of the JsonFormatError. The single tests cover key order
 * in written JSON, number limits, the starting state, identifier forms, display edge snapping,
 * byte size text and log text. No state passes from one test to another, so a row or a test can be
 * added or removed by itself.
 */
#include "gallery/library/GalleryItem.h"
#include "gallery/rendition/DisplayEdge.h"
#include "gallery/session/ByteSizeText.h"
#include "gallery/session/InitialPresentation.h"
#include "gallery/session/PresentationState.h"
#include "gallery/session/SessionIdentifiers.h"
#include "gallery/session/SessionItemRef.h"
#include "gallery/session/SessionLogText.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// One row of the reader table. When error is set, expected is ignored, which is why failing rows
// pass {} for it.
struct PresentationCase {
    // Becomes the suffix of the GoogleTest name, so it must be unique within the table and hold
    // letters, digits or underscores, with no spaces or dashes.
    const char* name;
    const char* json;
    // Handed to fromJson as the number of items that a shuffle order has to cover. Rows that do
    // not shuffle can leave it at 0.
    int itemCount;
    // The error text; none when the read succeeds.
    std::optional<std::string> error;
    PresentationState expected;
};

// Starts from the defaults and changes the shuffle fields alone, so a comparison with it also
// proves that the reader left the other fields at their defaults.
PresentationState shuffled(QList<int> order) {
    PresentationState state;
    state.shuffle = true;
    state.shuffleOrder = std::move(order);
    return state;
}

PresentationState withInterval(int seconds) {
    PresentationState state;
    state.intervalSeconds = seconds;
    return state;
}

PresentationState withRevision(int revision) {
    PresentationState state;
    state.revision = revision;
    return state;
}

class PresentationStateRead : public ::testing::TestWithParam<PresentationCase> {};

// A row with an error must throw JsonFormatError. Another exception type is not caught here and
// fails the test through GoogleTest.
TEST_P(PresentationStateRead, readsDefaultsCutsNumbersAndChecksTheShuffleOrder) {
    const PresentationCase& c = GetParam();
    const Json object = Json::parse(c.json);
    if (c.error) {
        try {
            // The result is dropped because the call is made for its exception. If it returns,
            // FAIL() records the failure and leaves the test function.
            PresentationState::fromJson(object, c.itemCount);
            FAIL() << "no error for " << c.json;
        } catch (const JsonFormatError& error) {
            // An empty expected text means that the exception type alone counts, which keeps such
            // rows independent of the JSON library's own wording.
            if (!c.error->empty()) {
                EXPECT_EQ(std::string(error.what()), *c.error);
            }
        }
        return;
    }
    EXPECT_EQ(PresentationState::fromJson(object, c.itemCount), c.expected);
}

const std::string typeError;

// An order is refused for its length before its content: [1,0] for 3 items fails on length, while
// [0,0] for 2 items has the right length and fails as a repeat. One item cannot be shuffled, even
// with the matching order [0]. Plain numbers are lenient, so 7.9 is cut to 7 and 1e300 stops at
// the int maximum, but order elements must be JSON integers, so 1.0 is refused. With shuffle given
// as "yes" the state is unshuffled, and the order 7 beside it causes no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationStateRead,
    ::testing::Values(
        PresentationCase{"empty", "{}", 0, std::nullopt, PresentationState{}},
        PresentationCase{"nulls", R"({"currentIndex":null,"playing":null,"loop":null,"revision":null})", 0,
                         std::nullopt, PresentationState{}},
        PresentationCase{"shuffled", R"({"shuffle":true,"shuffleOrder":[1,0]})", 2, std::nullopt,
                         shuffled({1, 0})},
        PresentationCase{"orderLongerThanItems",
                         R"({"shuffle":true,"shuffleOrder":[1,0]})",
                         3,
                         "Invalid shuffle order length",
                         {}},
        PresentationCase{
            "orderOfOne", R"({"shuffle":true,"shuffleOrder":[0]})", 1, "Invalid shuffle order length", {}},
        PresentationCase{"orderMissing", R"({"shuffle":true})", 2, "Invalid shuffle order length", {}},
        PresentationCase{
            "repeated", R"({"shuffle":true,"shuffleOrder":[0,0]})", 2, "Invalid shuffle order", {}},
        PresentationCase{
            "beyondLength", R"({"shuffle":true,"shuffleOrder":[0,2]})", 2, "Invalid shuffle order", {}},
        PresentationCase{
            "negative", R"({"shuffle":true,"shuffleOrder":[-1,0]})", 2, "Invalid shuffle order", {}},
        PresentationCase{"wholeDoubleElement",
                         R"({"shuffle":true,"shuffleOrder":[1.0,0]})",
                         2,
                         "Invalid shuffle order",
                         {}},
        PresentationCase{"shuffleNotBoolean", R"({"shuffle":"yes","shuffleOrder":7})", 0, std::nullopt,
                         PresentationState{}},
        PresentationCase{"fractionCut", R"({"intervalSeconds":7.9})", 0, std::nullopt, withInterval(7)},
        PresentationCase{"hugeSaturates", R"({"revision":1e300})", 0, std::nullopt,
                         withRevision(std::numeric_limits<int>::max())},
        PresentationCase{"hugeNegativeSaturates", R"({"revision":-99999999999999})", 0, std::nullopt,
                         withRevision(std::numeric_limits<int>::min())},
        PresentationCase{"unknownTransition", R"({"transitionType":"spin"})", 0, std::nullopt,
                         PresentationState{}},
        PresentationCase{"numberAsText", R"({"currentIndex":"3"})", 0, typeError, {}},
        PresentationCase{"booleanAsNumber", R"({"playing":1})", 0, typeError, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison is with the exact text, so moving, adding or renaming a key in toJson breaks it.
TEST(PresentationStateJson, writesItsKeysInOrderAndTheOrderOnlyWhenShuffled) {
    PresentationState state = shuffled({1, 0});
    state.transitionType = SlideshowTransitionType::Fade;
    EXPECT_EQ(writeJson(state.toJson()).toStdString(),
              R"({"currentIndex":0,"playing":false,"intervalSeconds":5,"loop":true,"transitionType":"fade",)"
              R"("fullscreen":false,"revision":0,"shuffle":true,"shuffleOrder":[1,0],"orderRevision":0})");
    // The order list is still in the state at this point. The key disappears because of the flag,
    // not because the list is empty.
    state.shuffle = false;
    EXPECT_EQ(state.toJson().count("shuffleOrder"), 0u);
}

// The values are set in code because JSON text has no form for infinity or NaN. Converting such a
// double straight to int is undefined in C++, so the reader has to bound it first: infinities end
// at the int limits, and NaN becomes 0 rather than the default interval of 5.
TEST(PresentationStateJson, nonFiniteNumbersStayWithinTheIntRange) {
    Json object = Json::object();
    object["currentIndex"] = std::numeric_limits<double>::infinity();
    object["revision"] = -std::numeric_limits<double>::infinity();
    object["intervalSeconds"] = std::nan("");
    const PresentationState state = PresentationState::fromJson(object, 0);
    EXPECT_EQ(state.currentIndex, std::numeric_limits<int>::max());
    EXPECT_EQ(state.revision, std::numeric_limits<int>::min());
    EXPECT_EQ(state.intervalSeconds, 0);
}

// The second argument of starting decides whether the proposed fullscreen may take effect: with
// true it stays on, with false it is dropped. The proposal's shuffle is true here, yet the state
// starts unshuffled. A state that shuffles needs an order to be readable, and the proposal carries
// none.
TEST(PresentationStateJson, startsFromTheProposalWithoutItsShuffle) {
    const InitialPresentation initial{true, 9, SlideshowTransitionType::Zoom, false, true, true};
    const PresentationState allowed = PresentationState::starting(initial, true);
    EXPECT_TRUE(allowed.playing);
    EXPECT_EQ(allowed.intervalSeconds, 9);
    EXPECT_EQ(allowed.transitionType, SlideshowTransitionType::Zoom);
    EXPECT_FALSE(allowed.loop);
    EXPECT_FALSE(allowed.shuffle);
    EXPECT_TRUE(allowed.fullscreen);
    EXPECT_FALSE(PresentationState::starting(initial, false).fullscreen);
}

// One row for the proposal reader. Without an error the row only has to be read without an
// exception; the values read are covered by the round trip test further down.
struct InitialCase {
    const char* name;
    const char* json;
    std::optional<std::string> error;
};

class InitialPresentationRead : public ::testing::TestWithParam<InitialCase> {};

TEST_P(InitialPresentationRead, acceptsOnlyWholeIntervalsOfThreeToSixtySeconds) {
    const InitialCase& c = GetParam();
    const Json object = Json::parse(c.json);
    if (!c.error) {
        EXPECT_NO_THROW(InitialPresentation::fromJson(object));
        return;
    }
    // Unlike the presentation state table, each failing row here names its full error text, so the
    // text is compared without a condition.
    try {
        InitialPresentation::fromJson(object);
        FAIL() << "no error for " << c.json;
    } catch (const JsonFormatError& error) {
        EXPECT_EQ(std::string(error.what()), *c.error);
    }
}

// Builds the proposal by joining adjacent string literals, so both arguments must be literals
// themselves. The interval goes in as raw JSON, which lets a row pass 5.5 or a quoted "5". The
// rest argument must bring its own leading comma or be empty: PROPOSAL("5", "") gives an interval
// of 5 and no shuffle key at all.
#define PROPOSAL(interval, rest)                                                                             \
    R"({"autoplay":true,"intervalSeconds":)" interval R"(,"transitionType":"fade","loop":true)" rest         \
    R"(,"fullscreen":false})"

// The limits 3 and 60 are both accepted, and 2 and 61 just outside them are refused. The proposal
// is stricter than the presentation state: 5.0 passes as a whole number but 5.5 is refused instead
// of cut, and an unknown transition throws instead of falling back to the default. Shuffle may be
// absent or null, but text is refused, and a missing loop is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitialPresentationRead,
    ::testing::Values(
        InitialCase{"two", PROPOSAL("2", R"(,"shuffle":false)"), "Invalid initial presentation"},
        InitialCase{"three", PROPOSAL("3", R"(,"shuffle":false)"), std::nullopt},
        InitialCase{"sixty", PROPOSAL("60", R"(,"shuffle":false)"), std::nullopt},
        InitialCase{"sixtyOne", PROPOSAL("61", R"(,"shuffle":false)"), "Invalid initial presentation"},
        InitialCase{"wholeDouble", PROPOSAL("5.0", R"(,"shuffle":false)"), std::nullopt},
        InitialCase{"fraction", PROPOSAL("5.5", R"(,"shuffle":false)"), "Invalid initial presentation"},
        InitialCase{"textInterval", PROPOSAL(R"("5")", R"(,"shuffle":false)"),
                    "Invalid initial presentation"},
        InitialCase{"shuffleNull", PROPOSAL("5", R"(,"shuffle":null)"), std::nullopt},
        InitialCase{"shuffleAbsent", PROPOSAL("5", ""), std::nullopt},
        InitialCase{"shuffleText", PROPOSAL("5", R"(,"shuffle":"no")"), "Invalid initial presentation"},
        InitialCase{"unknownTransition",
                    R"({"autoplay":true,"intervalSeconds":5,"transitionType":"spin","loop":true,)"
                    R"("fullscreen":false})",
                    "Invalid initial presentation transition"},
        InitialCase{"loopMissing",
                    R"({"autoplay":true,"intervalSeconds":5,"transitionType":"fade","fullscreen":false})",
                    "Invalid initial presentation"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each value differs from the record's default, so a field that the reader skipped would show up
// as a difference.
TEST(InitialPresentationJson, writesItsKeysInOrderAndReadsItBack) {
    const InitialPresentation initial{true, 8, SlideshowTransitionType::Wipe, false, true, true};
    EXPECT_EQ(writeJson(initial.toJson()).toStdString(),
              R"({"autoplay":true,"intervalSeconds":8,"transitionType":"wipe","loop":false,"shuffle":true,)"
              R"("fullscreen":true})");
    EXPECT_EQ(InitialPresentation::fromJson(initial.toJson()), initial);
}

// The two-letter id passes, so this reader checks that the id is text and not its form. Code that
// needs a 32-digit hex id has to check that itself.
TEST(SessionItemRefJson, needsATextId) {
    EXPECT_EQ(SessionItemRef::fromJson(Json::parse(R"({"id":"ab"})")), SessionItemRef{QStringLiteral("ab")});
    EXPECT_THROW(SessionItemRef::fromJson(Json::parse(R"({"id":7})")), JsonFormatError);
    EXPECT_THROW(SessionItemRef::fromJson(Json::parse("{}")), JsonFormatError);
}

// The id pattern adds up to 12 + 1 + 3 + 1 + 15 = 32 digits without dashes. The thirteenth digit
// is the version, 4, and the seventeenth is the variant, one of 8, 9, a or b.
TEST(SessionIdentifiers, idsAreVersionFourUuidsInLowerHexAndTokensAreUrlSafe) {
    static const QRegularExpression idForm(QStringLiteral("^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$"));
    static const QRegularExpression tokenForm(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    QSet<QString> seen;
    for (int round = 0; round < 64; ++round) {
        const QString sessionId = newSessionId();
        const QString opaqueId = newOpaqueId();
        const QString token = newSessionToken();
        EXPECT_TRUE(idForm.match(sessionId).hasMatch()) << sessionId.toStdString();
        EXPECT_TRUE(idForm.match(opaqueId).hasMatch()) << opaqueId.toStdString();
        EXPECT_TRUE(tokenForm.match(token).hasMatch()) << token.toStdString();
        seen << sessionId << opaqueId << token;
    }
    // All values went into one set, so 192 entries mean that no id or token was repeated, within a
    // generator or between the three.
    EXPECT_EQ(seen.size(), 64 * 3);
}

// A request of 1281 goes up to 1920 because 1280 would be too small. Above the top edge there is
// nothing to go up to, so 5000 gets 3840, and zero or negative requests get the lowest edge, 1280.
TEST(DisplayEdges, snapToTheFirstLadderEdgeNotBelowTheRequest) {
    const std::pair<int, int> cases[] = {{-5, 1280},   {0, 1280},    {1280, 1280}, {1281, 1920},
                                         {2560, 2560}, {2561, 3840}, {5000, 3840}};
    for (const auto& [requested, snapped] : cases)
        EXPECT_EQ(snapDisplayEdge(requested), snapped) << requested;
    // Membership is exact: 2000 lies between two edges and is not one itself.
    EXPECT_TRUE(isLadderEdge(1920));
    EXPECT_FALSE(isLadderEdge(2000));
}

// The unit is chosen from the byte count before rounding. So 1,048,575 bytes, one short of a
// megabyte, show as 1024 KB and not 1.0 MB, and 1,073,741,823 show as 1024.0 MB. Units are steps
// of 1024; kilobytes are whole numbers, megabytes and gigabytes have one decimal.
TEST(ByteSizes, roundAtEachUnitBoundary) {
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0 B"},
                                                          {512, "512 B"},
                                                          {1023, "1023 B"},
                                                          {1024, "1 KB"},
                                                          {307'200, "300 KB"},
                                                          {1'048'575, "1024 KB"},
                                                          {1'048'576, "1.0 MB"},
                                                          {1'468'006, "1.4 MB"},
                                                          {2'147'483'648, "2.0 GB"},
                                                          {1'073'741'823, "1024.0 MB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatByteSize(bytes), QString::fromLatin1(text)) << bytes;
}

// A run of line breaks becomes one space, so the \r\n\n after Beach leaves a single gap and the
// name stays on one log line.
TEST(SessionLogText, joinsLinesAndCutsLongNames) {
    GalleryItem item;
    item.displayName = QStringLiteral("Beach\r\n\nday\rtwo");
    EXPECT_EQ(singleLineLogText(item), QStringLiteral("Beach day two"));
    item.displayName = QString(121, QLatin1Char('a'));
    EXPECT_EQ(singleLineLogText(item), item.displayName);
    // One character over the limit of 121 triggers the cut, which keeps 114 characters and adds
    // three dots, 117 in all.
    item.displayName = QString(122, QLatin1Char('a'));
    EXPECT_EQ(singleLineLogText(item), QString(114, QLatin1Char('a')) + QStringLiteral("..."));
}

} // namespace

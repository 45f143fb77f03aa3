/*
 * Checks how SessionAccept::fromJson reads a display's answer: which gaps it fills with defaults,
 * how it snaps the edge, and which answers end in a JsonFormatError. The second argument, 3
 * throughout, is the number of available items that a shuffle order has to cover.
 */
#include "gallery/session/SessionAccept.h"

#include <gtest/gtest.h>

// The source reads a display's accept leniently where the display may leave things out, and refuses
// what it cannot use.
TEST(SessionAccept, theSourceSnapsTheEdgeAndTakesOnlyLiteralTrueAsAFlag) {
    struct Case {
        const char* name;
        const char* reply;
        int displayEdge;
        bool canSourceControl;
        bool shuffleReady;
        bool supportsShuffle;
    };
    // The edge goes up to the next step, not to the nearest: 3000 becomes 3840 although 2560 is
    // closer. The fraction is dropped before that, or 2560.7 would end at 3840 as well. Values
    // past either end take the lowest or highest step, and a missing or null edge reads as 1920.
    const std::vector<Case> cases{
        {"empty", "{}", 1920, false, false, false},
        {"null edge and flags", R"({"displayEdge":null,"canSourceControl":null,"shuffleReady":null})", 1920,
         false, false, false},
        {"odd edge", R"({"displayEdge":3000})", 3840, false, false, false},
        {"small edge", R"({"displayEdge":0})", 1280, false, false, false},
        {"fractional edge", R"({"displayEdge":2560.7})", 2560, false, false, false},
        {"edge beyond the ladder", R"({"displayEdge":1e300})", 3840, false, false, false},
        {"flags", R"({"canSourceControl":true,"shuffleReady":true,"supportsShuffle":true})", 1920, true, true,
         true},
        {"flags that are no booleans", R"({"canSourceControl":1,"shuffleReady":"true","supportsShuffle":{}})",
         1920, false, false, false},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        const SessionAccept accept = SessionAccept::fromJson(Json::parse(step.reply), 3);
        EXPECT_EQ(accept.displayEdge, step.displayEdge);
        EXPECT_EQ(accept.canSourceControl, step.canSourceControl);
        EXPECT_EQ(accept.shuffleReady, step.shuffleReady);
        EXPECT_EQ(accept.supportsShuffle, step.supportsShuffle);
        EXPECT_EQ(accept.state, PresentationState{});
    }
    // A null document counts as an answer that left everything out, unlike the array and the text
    // refused below.
    EXPECT_EQ(SessionAccept::fromJson(Json(), 3), SessionAccept::fromJson(Json::object(), 3));
}

TEST(SessionAccept, aStateOfTheDisplayIsReadAgainstTheAvailableItems) {
    const SessionAccept accept = SessionAccept::fromJson(
        Json::parse(
            R"({"state":{"currentIndex":1,"shuffle":true,"shuffleOrder":[2,0,1],"revision":1,"orderRevision":1}})"),
        3);
    // The order names each of the three items once, so it is taken over unchanged.
    EXPECT_TRUE(accept.state.shuffle);
    EXPECT_EQ(accept.state.shuffleOrder, (QList<int>{2, 0, 1}));
    EXPECT_EQ(accept.state.currentIndex, 1);
}

TEST(SessionAccept, anAnswerItCannotUseIsAFormatError) {
    // An edge given as text is refused, while null falls back to the default. With three items,
    // [0,1] is too short, and [0,0,1] has the right length but repeats 0 and leaves out 2.
    for (const char* reply : {R"([])", R"("accepted")", R"({"state":[]})", R"({"displayEdge":"1920"})",
                              R"({"state":{"shuffle":true,"shuffleOrder":[0,1]}})",
                              R"({"state":{"shuffle":true,"shuffleOrder":[0,0,1]}})"}) {
        SCOPED_TRACE(reply);
        EXPECT_THROW(SessionAccept::fromJson(Json::parse(reply), 3), JsonFormatError);
    }
}

/*
 * Pins down the rules for remote slideshow commands and for the item orders behind shuffle.
 * Commands are JSON objects with an action and an optional value; one group of tests asks whether
 * a command is valid, another whether it needs the window, and a third applies it to a
 * PresentationState and compares the state that results. The transition takes the order builder as
 * an argument, so those tests pass a fixed one. ShuffleOrders is tested apart from it, with
 * scripted words where an exact order is expected and with its default source where only
 * properties are checked.
 */
#include "gallery/session/PresentationCommand.h"
#include "gallery/session/PresentationState.h"
#include "gallery/session/PresentationTransition.h"
#include "gallery/session/ShuffleOrders.h"

#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

struct ValidityCase {
    const char* command;
    bool valid;
};

TEST(PresentationCommandValidity, acceptsExactlyTheValuesEachActionAllows) {
    // Validity is stricter than the transition tested further down. An interval must be a whole
    // number from 3 to 60, so 5.0 passes while 4.5 and 61 fail, yet the transition cuts or clamps
    // such values. An itemIndex must be an integer or null, and even 7.0 is refused, while the
    // jump value itself may have a fraction. Next and previous ignore their value, so anything may
    // stand there.
    const ValidityCase cases[] = {
        {R"({"action":"next"})", true},
        {R"({"action":"next","value":"anything"})", true},
        {R"({"action":"previous","value":[1]})", true},
        {R"({"action":"jump","value":4})", true},
        {R"({"action":"jump","value":4.5})", true},
        {R"({"action":"jump","value":4,"itemIndex":7})", true},
        {R"({"action":"jump","value":4,"itemIndex":null})", true},
        {R"({"action":"jump","value":4,"itemIndex":7.0})", false},
        {R"({"action":"jump","value":4,"itemIndex":"7"})", false},
        {R"({"action":"jump","value":"4"})", false},
        {R"({"action":"jump"})", false},
        {R"({"action":"toggleControls"})", true},
        {R"({"action":"toggleControls","value":null})", true},
        {R"({"action":"toggleControls","value":true})", false},
        {R"({"action":"interval","value":3})", true},
        {R"({"action":"interval","value":60})", true},
        {R"({"action":"interval","value":5.0})", true},
        {R"({"action":"interval","value":2})", false},
        {R"({"action":"interval","value":61})", false},
        {R"({"action":"interval","value":4.5})", false},
        {R"({"action":"interval","value":-5})", false},
        {R"({"action":"interval","value":18446744073709551615})", false},
        {R"({"action":"interval","value":"5"})", false},
        {R"({"action":"interval"})", false},
        {R"({"action":"transition","value":"fade"})", true},
        {R"({"action":"transition","value":"none"})", true},
        {R"({"action":"transition","value":"Fade"})", false},
        {R"({"action":"transition","value":1})", false},
        {R"({"action":"playing","value":false})", true},
        {R"({"action":"playing"})", false},
        {R"({"action":"loop","value":1})", false},
        {R"({"action":"fullscreen","value":true})", true},
        {R"({"action":"shuffle","value":true})", true},
        {R"({"action":"shuffle","value":"true"})", false},
        {R"({"action":"rewind"})", false},
        {R"({"action":5})", false},
        {R"({"value":true})", false},
        {R"([])", false},
        {R"("next")", false},
    };
    for (const ValidityCase& c : cases)
        EXPECT_EQ(PresentationCommand::isValid(Json::parse(c.command)), c.valid) << c.command;
}

// The state a command meets matters as much as the command: fullscreen true needs the window only
// when the show is not fullscreen yet.
struct WindowCase {
    const char* command;
    bool fullscreen;
    bool playing;
    bool needsWindow;
};

TEST(PresentationCommandWindow, navigationControlsAndVisibleChangesBringTheWindowForward) {
    // Leaving fullscreen needs the window as well, but stopping playback does not, nor does
    // starting it when it already runs. Interval, shuffle and unknown actions leave the window
    // where it is.
    const WindowCase cases[] = {
        {R"({"action":"next"})", false, false, true},
        {R"({"action":"previous"})", false, true, true},
        {R"({"action":"jump","value":2})", false, false, true},
        {R"({"action":"toggleControls"})", false, false, true},
        {R"({"action":"fullscreen","value":true})", false, false, true},
        {R"({"action":"fullscreen","value":true})", true, false, false},
        {R"({"action":"fullscreen","value":false})", true, false, true},
        {R"({"action":"playing","value":true})", false, false, true},
        {R"({"action":"playing","value":true})", false, true, false},
        {R"({"action":"playing","value":false})", false, true, false},
        {R"({"action":"interval","value":10})", false, false, false},
        {R"({"action":"shuffle","value":true})", false, false, false},
        {R"({"action":"rewind"})", false, false, false},
    };
    for (const WindowCase& c : cases) {
        PresentationState state;
        state.fullscreen = c.fullscreen;
        state.playing = c.playing;
        EXPECT_EQ(PresentationCommand::needsWindow(Json::parse(c.command), state), c.needsWindow)
            << c.command << " fullscreen=" << c.fullscreen << " playing=" << c.playing;
    }
}

// The revision starts at 4 rather than 0, so a transition that set it to a fixed value instead of
// raising it would be noticed.
PresentationState showAt(int index, bool loop = false) {
    PresentationState state;
    state.currentIndex = index;
    state.loop = loop;
    state.revision = 4;
    return state;
}

// The index is a position in the order, not an item: position 1 in {3, 9, 0, ...} shows item 9.
// The order must hold each item once for the position to have that meaning.
PresentationState shuffledAt(int position, QList<int> order) {
    PresentationState state = showAt(position);
    state.shuffle = true;
    state.shuffleOrder = std::move(order);
    state.orderRevision = 2;
    return state;
}

// The new orders the table's shuffles get: the items backwards.
QList<int> backwards(int n) {
    // A fixed order makes positions easy to work out: item i stands at n - 1 - i, so with 10 items
    // item 3 is at position 6. For n = 0 the list is empty.
    QList<int> order;
    for (int index = n - 1; index >= 0; --index)
        order.append(index);
    return order;
}

// One row of the table: the state before, the number of items, the command, and the difference
// expected afterwards.
struct TransitionCase {
    const char* name;
    PresentationState start;
    // The items available at that moment, which bounds the index: with 7 loaded, going back from 0
    // in a loop lands on 6.
    int count;
    const char* command;
    // When false, a shuffle command is refused and gives no new state at all.
    bool canShuffle;
    // What the command changes besides the revision; none when nothing may change at all.
    std::optional<std::function<void(PresentationState&)>> change;
};

TEST(PresentationTransitionTable, eachCommandMovesTheShowWithinItsItems) {
    // Builds the expected change for rows where only the position moves.
    const auto index = [](int value) { return [value](PresentationState& s) { s.currentIndex = value; }; };
    // Not the same as an empty change: with this the command still yields a state whose revision
    // is one higher, while std::nullopt means that no state comes back.
    const auto nothing = [](PresentationState&) {};
    // Positions are clamped to the items: from 50 of 10, next gives 9, and a jump to -3 gives 0.
    // Numbers are cut before they are clamped, so an interval of 2.9 becomes 2 and then 3. A jump
    // with an itemIndex looks that item up in the shuffle order: item 7 in {3, 9, 0, 7, ...} is at
    // position 3. Without shuffle the itemIndex is itself the position. A missing or null value
    // toggles playing, and a missing one toggles loop and shuffle.
    const TransitionCase cases[] = {
        {"nextInTheMiddle", showAt(3), 10, R"({"action":"next"})", false, index(4)},
        {"nextAtTheEndWithoutLoop", showAt(9), 10, R"({"action":"next"})", false, index(9)},
        {"nextAtTheEndWithLoop", showAt(9, true), 10, R"({"action":"next"})", false, index(0)},
        {"nextFromAnIndexPastTheItems", showAt(50), 10, R"({"action":"next"})", false, index(9)},
        {"previousAtZeroWithoutLoop", showAt(0), 10, R"({"action":"previous"})", false, index(0)},
        // While the list loads, the last item is the last one loaded so far.
        {"previousAtZeroWithLoopWhileLoading", showAt(0, true), 7, R"({"action":"previous"})", false,
         index(6)},
        {"jumpPastTheEnd", showAt(0), 120, R"({"action":"jump","value":500})", false, index(119)},
        {"jumpBelowZero", showAt(5), 120, R"({"action":"jump","value":-3})", false, index(0)},
        {"jumpCutsFractions", showAt(0), 120, R"({"action":"jump","value":4.9})", false, index(4)},
        {"jumpSaturatesHugeNumbers", showAt(0), 120, R"({"action":"jump","value":1e300})", false, index(119)},
        {"jumpWithoutValue", showAt(8), 120, R"({"action":"jump"})", false, index(0)},
        {"jumpToAnItemUnshuffled", showAt(0), 120, R"({"action":"jump","value":0,"itemIndex":500})", false,
         index(119)},
        {"jumpToAHugeItemIndex", showAt(0), 120,
         R"({"action":"jump","value":0,"itemIndex":18446744073709551615})", false, index(119)},
        {"jumpToAnItemShuffled", shuffledAt(0, {3, 9, 0, 7, 1, 8, 2, 6, 4, 5}), 10,
         R"({"action":"jump","value":0,"itemIndex":7})", true, index(3)},
        {"jumpWithANullItemIndexUsesTheValue", shuffledAt(0, {3, 9, 0, 7, 1, 8, 2, 6, 4, 5}), 10,
         R"({"action":"jump","value":5,"itemIndex":null})", true, index(5)},
        {"intervalAboveTheRange", showAt(0), 3, R"({"action":"interval","value":90})", false,
         [](PresentationState& s) { s.intervalSeconds = 60; }},
        {"intervalBelowTheRange", showAt(0), 3, R"({"action":"interval","value":2.9})", false,
         [](PresentationState& s) { s.intervalSeconds = 3; }},
        {"intervalWithoutValue", showAt(0), 3, R"({"action":"interval"})", false,
         [](PresentationState& s) { s.intervalSeconds = 5; }},
        {"intervalCut", showAt(0), 3, R"({"action":"interval","value":12.7})", false,
         [](PresentationState& s) { s.intervalSeconds = 12; }},
        {"transition", showAt(0), 3, R"({"action":"transition","value":"wipe"})", false,
         [](PresentationState& s) { s.transitionType = SlideshowTransitionType::Wipe; }},
        {"unknownTransitionKeepsTheType", showAt(0), 3, R"({"action":"transition","value":"spin"})", false,
         nothing},
        {"playingSet", showAt(0), 3, R"({"action":"playing","value":true})", false,
         [](PresentationState& s) { s.playing = true; }},
        {"playingToggled", showAt(0), 3, R"({"action":"playing","value":null})", false,
         [](PresentationState& s) { s.playing = true; }},
        {"loopToggled", showAt(0), 3, R"({"action":"loop"})", false,
         [](PresentationState& s) { s.loop = true; }},
        {"fullscreenSet", showAt(0), 3, R"({"action":"fullscreen","value":true})", false,
         [](PresentationState& s) { s.fullscreen = true; }},
        {"toggleControlsOnlyCounts", showAt(1), 3, R"({"action":"toggleControls"})", false, nothing},
        {"unknownActionOnlyCounts", showAt(1), 3, R"({"action":"rewind"})", false, nothing},
        {"missingActionOnlyCounts", showAt(1), 3, R"({"value":1})", false, nothing},
        {"noItemsNoChange", showAt(0), 0, R"({"action":"next"})", false, std::nullopt},
        {"notAnObjectNoChange", showAt(0), 3, R"(["next"])", false, std::nullopt},
        {"shuffleUnavailable", showAt(0), 10, R"({"action":"shuffle","value":true})", false, std::nullopt},
        {"shuffleAlreadyOn", shuffledAt(0, backwards(10)), 10, R"({"action":"shuffle","value":true})", true,
         std::nullopt},
        {"shuffleAlreadyOff", showAt(0), 10, R"({"action":"shuffle","value":false})", true, std::nullopt},
        // Item 3 is on screen; in the new order (9..0) it stands at position 6.
        {"shuffleOnKeepsTheShownItem", showAt(3), 10, R"({"action":"shuffle","value":true})", true,
         [](PresentationState& s) {
             s.shuffle = true;
             s.shuffleOrder = backwards(10);
             s.currentIndex = 6;
             s.orderRevision += 1;
         }},
        {"shuffleToggledOn", showAt(0), 4, R"({"action":"shuffle"})", true,
         [](PresentationState& s) {
             s.shuffle = true;
             s.shuffleOrder = {3, 2, 1, 0};
             // Item 0 is on screen and comes last in the reversed order of four, so the position
             // moves from 0 to 3 while the picture stays.
             s.currentIndex = 3;
             s.orderRevision += 1;
         }},
        // Position 1 shows item 9, which unshuffled is position 9.
        {"shuffleOffKeepsTheShownItem", shuffledAt(1, {3, 9, 0, 7, 1, 8, 2, 6, 4, 5}), 10,
         R"({"action":"shuffle","value":false})", true,
         [](PresentationState& s) {
             s.shuffle = false;
             // The order is emptied along with the flag; a leftover one would make the states
             // differ in the comparison below.
             s.shuffleOrder = QList<int>();
             s.currentIndex = 9;
             // Going back to the plain order is a change of order too, so this revision rises as
             // it does when shuffle is turned on.
             s.orderRevision += 1;
         }},
    };
    for (const TransitionCase& c : cases) {
        // Every row gets the same builder, but only rows that turn shuffle on need a new order.
        const std::optional<PresentationState> next = PresentationTransition::afterCommand(
            c.start, c.count, Json::parse(c.command), c.canShuffle, backwards);
        // Refused or pointless commands must return nothing, not an equal state, so their revision
        // does not rise either.
        if (!c.change) {
            EXPECT_FALSE(next.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(next.has_value()) << c.name;
        // The expected state is the start with the row's change and one more revision. Comparing
        // whole states also catches a command that alters a field it should leave alone.
        PresentationState expected = c.start;
        (*c.change)(expected);
        expected.revision += 1;
        EXPECT_EQ(*next, expected) << c.name << ": index " << next->currentIndex;
    }
}

// A display's revisions rise with every command; at the top of the int range the revision stays there (the
// source drops a report below the revision it holds, so a wrapped one would end every later report), and
// the order's revision, only compared for a change, starts again from the bottom.
TEST(PresentationTransitionRevisions, stayWithinTheIntRangeAtItsTop) {
    // Both counters start at the top because they behave differently there. Signed overflow is
    // undefined in C++, so a plain increment would serve neither of them.
    PresentationState start = showAt(2);
    start.revision = std::numeric_limits<int>::max();
    start.orderRevision = std::numeric_limits<int>::max();
    const std::optional<PresentationState> moved =
        PresentationTransition::afterCommand(start, 10, Json::parse(R"({"action":"next"})"), true, backwards);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->revision, std::numeric_limits<int>::max());
    // Next does not touch the order, so its revision stays put even at the limit.
    EXPECT_EQ(moved->orderRevision, std::numeric_limits<int>::max());
    const std::optional<PresentationState> shuffled = PresentationTransition::afterCommand(
        start, 10, Json::parse(R"({"action":"shuffle","value":true})"), true, backwards);
    ASSERT_TRUE(shuffled.has_value());
    EXPECT_EQ(shuffled->revision, std::numeric_limits<int>::max());
    // Wrapping to the lowest value still differs from the old one, and that difference is all a
    // reader of this counter looks for.
    EXPECT_EQ(shuffled->orderRevision, std::numeric_limits<int>::min());
    // The initial shuffle raises both counters by the same rules as a command does.
    const PresentationState initial = PresentationTransition::initialShuffle(start, 5, true, backwards);
    EXPECT_EQ(initial.revision, std::numeric_limits<int>::max());
    EXPECT_EQ(initial.orderRevision, std::numeric_limits<int>::min());
}

TEST(PresentationTransitionInitialShuffle, shufflesFromTheFirstItemOnlyWhenAskedWithTwoOrMore) {
    PresentationState start = showAt(4);
    start.revision = 0;
    // The show starts at position 0 of the new order, which in backwards(5) holds item 4. It
    // counts as one step for both revisions.
    const PresentationState shuffled = PresentationTransition::initialShuffle(start, 5, true, backwards);
    EXPECT_TRUE(shuffled.shuffle);
    EXPECT_EQ(shuffled.shuffleOrder, backwards(5));
    EXPECT_EQ(shuffled.currentIndex, 0);
    EXPECT_EQ(shuffled.revision, 1);
    EXPECT_EQ(shuffled.orderRevision, 1);
    // With a single item, or when shuffle is not asked for, the state comes back unchanged,
    // revision included.
    EXPECT_EQ(PresentationTransition::initialShuffle(start, 1, true, backwards), start);
    EXPECT_EQ(PresentationTransition::initialShuffle(start, 5, false, backwards), start);
}

// Fisher-Yates draws k-1 for every k from n down to 2 when each word leaves that remainder: 59 does so
// for every k up to 6, which makes the identity.
ShuffleOrders::RandomWords identityWords() {
    // 60 is divisible by 2, 3, 4, 5 and 6, so 59 leaves 4, 3, 2 and 1 for k = 5, 4, 3 and 2, and
    // each item is swapped with itself. At 7 the remainder is 3, so this source only suits orders
    // of up to 6 items.
    return [] { return quint32(59); };
}

TEST(ShuffleOrdersRule, turnsAnOrderThatIsTheIdentityOrTheLastOne) {
    ShuffleOrders orders(identityWords());
    // The draw gives {0, 1, 2, 3, 4}, which is not allowed as a shuffle. Turning it moves the
    // first item to the end.
    EXPECT_EQ(orders.build(5), QList<int>({1, 2, 3, 4, 0}));
    // Identity again: turned once it is the last order, so turned twice.
    EXPECT_EQ(orders.build(5), QList<int>({2, 3, 4, 0, 1}));

    // The last order is kept in each object, so the pair needs a fresh one to start without any.
    ShuffleOrders pair(identityWords());
    EXPECT_EQ(pair.build(2), QList<int>({1, 0}));
    // With two items and a last order, the identity is the only other order.
    EXPECT_EQ(pair.build(2), QList<int>({0, 1}));
    EXPECT_EQ(pair.build(2), QList<int>({1, 0}));
    // The last order is {1, 0} here, so another build would give {0, 1}. Once it is forgotten, the
    // identity is avoided again and {1, 0} comes back.
    pair.forget();
    EXPECT_FALSE(pair.last().has_value());
    EXPECT_EQ(pair.build(2), QList<int>({1, 0}));
}

// The only order of a single item is both the identity and the last one, so turning it could never
// lead to another. Such small counts therefore have to be exempt from the rule, or the search
// would not end.
TEST(ShuffleOrdersRule, oneOrNoItemGivesItsOnlyOrderAtOnce) {
    ShuffleOrders orders;
    EXPECT_EQ(orders.build(1), QList<int>({0}));
    EXPECT_EQ(orders.build(1), QList<int>({0}));
    EXPECT_EQ(orders.build(0), QList<int>());
}

TEST(ShuffleOrdersRule, secureOrdersArePermutationsThatNeverRepeatTheLastOrTheIdentity) {
    for (const int n : {3, 5, 40}) {
        // No words are passed in, so the orders differ from run to run and only their properties
        // can be checked. With 3 items there are 6 orders; without the identity and the last one 4
        // remain, so 200 rounds meet the forbidden ones often if nothing filters them.
        ShuffleOrders orders;
        // Starts empty, so the first round's comparison with it cannot fail for any n used here.
        QList<int> previous;
        for (int round = 0; round < 200; ++round) {
            const QList<int> order = orders.build(n);
            ASSERT_EQ(order.size(), n);
            // A set drops duplicates. Keeping all n entries, together with the range check below,
            // proves that the order is a permutation.
            QSet<int> seen(order.begin(), order.end());
            ASSERT_EQ(seen.size(), n);
            for (const int item : order)
                ASSERT_TRUE(item >= 0 && item < n);
            ASSERT_NE(order, previous) << "n=" << n << " round " << round;
            bool identity = true;
            for (int index = 0; index < n; ++index)
                identity = identity && order[index] == index;
            ASSERT_FALSE(identity) << "n=" << n << " round " << round;
            previous = order;
        }
    }
    // Two items can only take turns.
    ShuffleOrders pair;
    // Whatever the source draws, the result is fixed: even rounds give {1, 0} and odd rounds {0,
    // 1}.
    for (int round = 0; round < 20; ++round)
        ASSERT_EQ(pair.build(2), round % 2 == 0 ? QList<int>({1, 0}) : QList<int>({0, 1})) << round;
}

// The words are handed out in order, and the row expects exactly that many draws.
struct DrawCase {
    quint32 bound;
    QList<quint32> words;
    quint32 expected;
};

TEST(ShuffleOrdersDraw, wordsInTheIncompleteTopRangeAreDrawnAgain) {
    // A word is used only below the largest multiple of the bound that fits in 2^32; the result is
    // its remainder. For 3 that leaves out just 0xFFFFFFFF, so 7 is drawn next and gives 1, while
    // 0xFFFFFFFE is still usable and gives 2. For 0x80000001 the words up to 0x80000000 count, so
    // two are dropped before 5.
    const DrawCase cases[] = {
        // 2^32 mod 3 = 1: the very last word would favour 0.
        {3, {0xFFFFFFFFu, 7}, 1},
        {3, {0xFFFFFFFEu}, 2},
        // Half the words and one more are usable; the rest are drawn again.
        {0x80000001u, {0x80000001u, 0xFFFFFFFFu, 5}, 5},
        {0x80000001u, {0x80000000u}, 0x80000000u},
        {1, {}, 0},
    };
    for (const DrawCase& c : cases) {
        // The table is const and takeFirst removes what it returns, so each row works on a copy.
        QList<quint32> words = c.words;
        // takeFirst needs a list that is not empty. The row with bound 1 has no words, so it also
        // requires that 0 is returned without a draw.
        const ShuffleOrders::RandomWords next = [&words] { return words.takeFirst(); };
        EXPECT_EQ(ShuffleOrders::uniformBelow(c.bound, next), c.expected) << c.bound;
        // Words left over would mean that one was accepted which should have been drawn again.
        EXPECT_TRUE(words.isEmpty()) << c.bound;
    }
}

} // namespace

/*
 * Checks how a position in the show becomes an item of the page, with and without shuffling, and
 * which way a change of position moves. The page may hold fewer items than the show's order names,
 * so the cases dwell on indexes outside the list.
 */
#include "ui/session/SlideOrder.h"
#include "gallery/session/PresentationState.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Shuffling is on exactly when an order is given, so the flag and the order cannot disagree.
PresentationState at(int index, QList<int> order = {}) {
    PresentationState state;
    state.currentIndex = index;
    state.shuffle = !order.isEmpty();
    state.shuffleOrder = order;
    return state;
}

TEST(SlideOrder, thePositionIsClampedToTheItemsThePageHas) {
    EXPECT_EQ(SlideOrder::position(at(12), 12), 11);
    EXPECT_EQ(SlideOrder::position(at(-3), 12), 0);
    EXPECT_EQ(SlideOrder::position(at(4), 0), 0);
    EXPECT_EQ(SlideOrder::position(at(4), 12), 4);
}

TEST(SlideOrder, anItemIsFoundOnlyInsideTheItemsThePageHas) {
    struct Case {
        PresentationState state;
        int position;
        int count;
        std::optional<int> expected;
    };
    // Without shuffling the position is the item. With an order, the position picks an entry, and
    // that entry must also lie below the count.
    const std::vector<Case> cases{
        {at(0), 2, 5, 2},
        {at(0), 5, 5, std::nullopt},
        {at(0), -1, 5, std::nullopt},
        {at(0, {3, 0, 2, 1}), 0, 4, 3},
        {at(0, {3, 0, 2, 1}), 3, 4, 1},
        // The order of the whole show, while only two of its four items have come.
        {at(0, {3, 0, 2, 1}), 0, 2, std::nullopt},
        {at(0, {3, 0, 2, 1}), 1, 2, 0},
        // An order shorter than the items, or holding a negative entry.
        {at(0, {1, 0}), 2, 4, std::nullopt},
        {at(0, {-1, 0}), 0, 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideOrder::itemIndex(c.state, c.position, c.count), c.expected)
            << "position " << c.position << " of " << c.count;
}

TEST(SlideOrder, theWrapsDecideTheDirection) {
    struct Case {
        int from;
        int to;
        int count;
        bool forward;
    };
    // The wraps are tested before the plain comparison. With two items, 1 to 0 is last to first
    // and so forward, while 0 to 1 is first to last and so backward. A single item wraps onto
    // itself, forward; staying at 5 of 10 is not forward.
    const std::vector<Case> cases{
        {2, 3, 10, true},  {3, 2, 10, false}, {9, 0, 10, true}, {0, 9, 10, false}, {4, 8, 10, true},
        {8, 4, 10, false}, {1, 0, 2, true},   {0, 1, 2, false}, {0, 0, 1, true},   {5, 5, 10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideOrder::movesForward(c.from, c.to, c.count), c.forward)
            << c.from << " to " << c.to << " of " << c.count;
}

} // namespace

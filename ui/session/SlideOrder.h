#pragma once

#include <optional>

struct PresentationState;

// Where a show stands in the items a page has, which may be fewer than the show's own count: an
// incoming show's items arrive page by page, and the peer's position and play order come unbounded.
class SlideOrder {
public:
    // The shown position: the presentation's index clamped to the count, 0 when there are none.
    static int position(const PresentationState& state, int count);
    // The item shown at a position: through the play order when shuffled. None when the position or
    // its order entry lies outside the items the page has, so the view shows its placeholder instead.
    static std::optional<int> itemIndex(const PresentationState& state, int position, int count);
    // Whether a move from one position to another runs forward: the wrap from the last to the first
    // does, the wrap back does not, otherwise the greater position is ahead. With two photos each move
    // is a wrap, and the last-to-first rule decides.
    static bool movesForward(int from, int to, int count);
};

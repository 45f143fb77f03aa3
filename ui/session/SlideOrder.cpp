/*
 * Maps a presentation's index to a position among the items at hand, and that position to an item,
 * checking each bound on the way.
 */
#include "ui/session/SlideOrder.h"

#include "gallery/session/PresentationState.h"

#include <algorithm>

int SlideOrder::position(const PresentationState& state, int count) {
    return count <= 0 ? 0 : std::clamp(state.currentIndex, 0, count - 1);
}

std::optional<int> SlideOrder::itemIndex(const PresentationState& state, int position, int count) {
    if (position < 0 || position >= count)
        return std::nullopt;
    if (!state.shuffle)
        return position;
    // The play order may be shorter than the item list.
    if (position >= state.shuffleOrder.size())
        return std::nullopt;
    const int index = state.shuffleOrder.at(position);
    if (index < 0 || index >= count)
        return std::nullopt;
    return index;
}

bool SlideOrder::movesForward(int from, int to, int count) {
    const int last = count - 1;
    // With five photos 4 to 0 is forward, 0 to 4 is back and 1 to 3 is forward.
    if (from == last && to == 0)
        return true;
    if (from == 0 && to == last)
        return false;
    return to > from;
}

#include "gallery/session/PresentationTransition.h"

#include "core/json/SaturatingNumber.h"
#include "core/settings/SlideshowTransitionType.h"
#include "gallery/session/PresentationCommand.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

int clampedIndex(std::int64_t index, int count) {
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, count - 1));
}

// The item shown at a play position.
int itemAtPosition(const PresentationState& state, int position) {
    if (state.shuffle && position < state.shuffleOrder.size())
        return state.shuffleOrder[position];
    return position;
}

// The play position of an item.
int positionOfItem(const PresentationState& state, int item) {
    if (!state.shuffle)
        return item;
    const qsizetype found = state.shuffleOrder.indexOf(item);
    return found >= 0 ? static_cast<int>(found) : item;
}

// A boolean value, or the flag turned over when the command gives none.
bool flagValue(const Json& value, bool held) {
    return value.is_boolean() ? value.get<bool>() : !held;
}

int stepped(int position, int step, int count, bool loop) {
    const int next = position + step;
    if (next >= 0 && next < count)
        return next;
    if (loop)
        return next < 0 ? count - 1 : 0;
    return next < 0 ? 0 : count - 1;
}

int jumpTarget(const PresentationState& state, int count, const Json& command, const Json& value) {
    const auto itemIndex = command.find("itemIndex");
    if (itemIndex != command.end() && itemIndex->is_number_integer())
        return std::min(positionOfItem(state, clampedIndex(*jsonToInt64(*itemIndex), count)), count - 1);
    return clampedIndex(jsonToInt64(value).value_or(0), count);
}

// The revision after a change. It stops at the top of the int range rather than wrapping: the source
// drops every report whose revision is below the one it holds, and would drop every later one.
int raisedRevision(int revision) {
    return revision < std::numeric_limits<int>::max() ? revision + 1 : revision;
}

// The order's revision after a change of the play order: it is only compared for a change, so past the
// top of the int range it starts again from the bottom.
int raisedOrderRevision(int revision) {
    return static_cast<int>(static_cast<unsigned>(revision) + 1U);
}

int intervalValue(const Json& value) {
    const std::int64_t seconds = jsonToInt64(value).value_or(PresentationCommand::defaultIntervalSeconds);
    return static_cast<int>(std::clamp<std::int64_t>(seconds, PresentationCommand::minIntervalSeconds,
                                                     PresentationCommand::maxIntervalSeconds));
}

} // namespace

std::optional<PresentationState> PresentationTransition::afterCommand(const PresentationState& state,
                                                                      int count, const Json& command,
                                                                      bool canShuffle,
                                                                      const ShuffleOrderSource& newOrder) {
    if (count <= 0 || !command.is_object())
        return std::nullopt;
    const auto actionField = command.find("action");
    const std::string action =
        actionField != command.end() && actionField->is_string() ? actionField->get<std::string>() : "";
    const auto valueField = command.find("value");
    const Json value = valueField != command.end() ? *valueField : Json(nullptr);
    const int position = clampedIndex(state.currentIndex, count);

    PresentationState next = state;
    if (action == "next") {
        next.currentIndex = stepped(position, 1, count, state.loop);
    } else if (action == "previous") {
        next.currentIndex = stepped(position, -1, count, state.loop);
    } else if (action == "jump") {
        next.currentIndex = jumpTarget(state, count, command, value);
    } else if (action == "interval") {
        next.intervalSeconds = intervalValue(value);
    } else if (action == "transition") {
        if (value.is_string())
            next.transitionType = slideshowTransitionTypeFromName(fromJsonString(value.get<std::string>()))
                                      .value_or(state.transitionType);
    } else if (action == "playing") {
        next.playing = flagValue(value, state.playing);
    } else if (action == "loop") {
        next.loop = flagValue(value, state.loop);
    } else if (action == "fullscreen") {
        next.fullscreen = flagValue(value, state.fullscreen);
    } else if (action == "shuffle") {
        const bool wanted = flagValue(value, state.shuffle);
        if (!canShuffle || wanted == state.shuffle)
            return std::nullopt;
        // The picture on screen stays: it only takes its place in the new order.
        const int shown = itemAtPosition(state, position);
        if (wanted) {
            next.shuffleOrder = newOrder(count);
            const qsizetype place = next.shuffleOrder.indexOf(shown);
            next.currentIndex = place >= 0 ? static_cast<int>(place) : 0;
        } else {
            // A fresh empty list, not a cleared one: Qt 6.4 compares an emptied list with an unallocated one
            // through memcmp of a null pointer.
            next.shuffleOrder = QList<int>();
            next.currentIndex = clampedIndex(shown, count);
        }
        next.shuffle = wanted;
        next.orderRevision = raisedOrderRevision(state.orderRevision);
    }
    next.revision = raisedRevision(state.revision);
    return next;
}

PresentationState PresentationTransition::initialShuffle(const PresentationState& state, int itemCount,
                                                         bool apply, const ShuffleOrderSource& newOrder) {
    if (!apply || itemCount < PresentationState::minShuffleLength)
        return state;
    PresentationState shuffled = state;
    shuffled.shuffleOrder = newOrder(itemCount);
    shuffled.shuffle = true;
    shuffled.currentIndex = 0;
    shuffled.revision = raisedRevision(state.revision);
    shuffled.orderRevision = raisedOrderRevision(state.orderRevision);
    return shuffled;
}

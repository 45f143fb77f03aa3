#pragma once

#include "core/json/Json.h"
#include "gallery/session/PresentationState.h"

#include <QList>
#include <functional>
#include <optional>

// How a command moves a slideshow of `count` loaded items, without side effects: the controller
// publishes what comes out. Positions are places in the play order, which is the item order unless
// shuffled; a position or item index from a peer is held within the items.
class PresentationTransition {
public:
    // A new play order of n items.
    using ShuffleOrderSource = std::function<QList<int>(int n)>;

    // The state after the command, every applied command raising the revision (an unknown action and
    // "toggleControls" too); none when nothing changes at all: no items, a command that is not an object,
    // or a shuffle that is unavailable or already as asked.
    static std::optional<PresentationState> afterCommand(const PresentationState& state, int count,
                                                         const Json& command, bool canShuffle,
                                                         const ShuffleOrderSource& newOrder);

    // The state shuffled from its first item when `apply` holds and there are at least two items,
    // else the state as it is.
    static PresentationState initialShuffle(const PresentationState& state, int itemCount, bool apply,
                                            const ShuffleOrderSource& newOrder);
};

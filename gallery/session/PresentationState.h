#pragma once

#include "core/json/Json.h"
#include "core/settings/SlideshowTransitionType.h"

#include <QList>

struct InitialPresentation;

// The slideshow as both sides of a session see it: position, options, and the play order when shuffled.
// `currentIndex` comes from the peer unbounded; whoever indexes with it checks it against the items.
struct PresentationState {
    static constexpr int minShuffleLength = 2;
    static constexpr int maxShuffleLength = 10'000;

    int currentIndex = 0;
    bool playing = false;
    int intervalSeconds = 5;
    bool loop = true;
    SlideshowTransitionType transitionType = SlideshowTransitionType::Slide;
    bool fullscreen = false;
    // Raised by the display on every change; the source ignores a report older than the one it holds.
    int revision = 0;
    bool shuffle = false;
    // The play order as item indexes; empty unless shuffled.
    QList<int> shuffleOrder;
    // Raised on every change of the play order.
    int orderRevision = 0;

    // Field by field; the play orders element by element, since Qt 6.4 compares an emptied list with an
    // unallocated one through memcmp of a null pointer.
    bool operator==(const PresentationState& other) const;

    // The start of a session from the source's proposal; the proposal's shuffle is the display's to apply.
    static PresentationState starting(const InitialPresentation& initial, bool fullscreenAllowed);
    // Equal in every field that both sides compare.
    static bool sameAs(const PresentationState& a, const PresentationState& b);

    // Keys in the order currentIndex, playing, intervalSeconds, loop, transitionType, fullscreen, revision,
    // shuffle, shuffleOrder (only when shuffled), orderRevision.
    Json toJson() const;
    // Absent or null keys take their defaults, numbers are cut to integers (saturating), an unknown
    // transition is slide. Throws JsonFormatError for a value of the wrong type and for a shuffle order
    // that is not a permutation of the `itemCount` items ("Invalid shuffle order length" / "Invalid
    // shuffle order").
    static PresentationState fromJson(const Json& object, int itemCount);
};

#pragma once

#include "ui/show/ShowTargets.h"

// What a tap on a tile of the show tab does.
enum class ShowTapAction {
    // Another device that is not paired yet: pairing only, never a show.
    Pair,
    // Nothing to show yet: the user is asked to add photos.
    AskForPhotos,
    // This computer: a slideshow in this program's own player.
    StartLocal,
    // A paired device: a show there, whatever it lets this computer do (its own favourite of this
    // computer decides that, on its side).
    StartOutgoing,
};

// `target` is none for this computer's tile.
ShowTapAction showTapActionFor(const ShowTarget* target, bool selectionEmpty);

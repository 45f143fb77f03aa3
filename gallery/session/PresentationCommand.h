#pragma once

#include "core/json/Json.h"
#include "core/settings/SettingsDefaults.h"

struct PresentationState;

// What a command of the slideshow is allowed to say, and which commands want the window in front. A
// command is {"action", "value"} with an optional "itemIndex" for a jump.
class PresentationCommand {
public:
    static constexpr int minIntervalSeconds = minSlideshowInterval;
    static constexpr int maxIntervalSeconds = maxSlideshowInterval;
    static constexpr int defaultIntervalSeconds = 5;

    // Whether a command from the source names a known action with a value of the right kind: any value
    // for "next" and "previous"; a number (and an integer "itemIndex" when one is given) for "jump"; no
    // value for "toggleControls"; a whole number of 3 to 60 for "interval"; a transition name for
    // "transition"; a boolean for "playing", "loop", "fullscreen" and "shuffle".
    static bool isValid(const Json& command);

    // Whether applying the command shows something the viewer should see: every navigation and the
    // controls, a change of full screen, and the start of a paused show.
    static bool needsWindow(const Json& command, const PresentationState& state);
};

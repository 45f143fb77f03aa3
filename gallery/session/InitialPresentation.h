#pragma once

#include "core/json/Json.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SlideshowTransitionType.h"

struct SettingsState;

// The options a source proposes for the start of a session.
struct InitialPresentation {
    static constexpr int minIntervalSeconds = minSlideshowInterval;
    static constexpr int maxIntervalSeconds = maxSlideshowInterval;

    bool autoplay = false;
    int intervalSeconds = 5;
    SlideshowTransitionType transitionType = SlideshowTransitionType::Slide;
    bool loop = true;
    bool shuffle = false;
    bool fullscreen = false;

    bool operator==(const InitialPresentation&) const = default;

    static InitialPresentation fromSettings(const SettingsState& settings);

    // Keys in the order autoplay, intervalSeconds, transitionType, loop, shuffle, fullscreen.
    Json toJson() const;
    // Throws JsonFormatError "Invalid initial presentation" for a missing or ill-typed value or an interval
    // that is not a whole number of 3 to 60 seconds, and "Invalid initial presentation transition" for a
    // transition name it does not know.
    static InitialPresentation fromJson(const Json& object);
};

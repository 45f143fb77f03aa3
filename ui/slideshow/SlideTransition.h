#pragma once

#include "core/settings/SlideshowTransitionType.h"

#include <optional>

// How one photo gives way to the next: the length of the move, its curve and what each of the two
// layers shows at a point of it. The views only animate the progress and draw the layers these rules
// give, so that every transition is tested without a window.
class SlideTransition {
public:
    // What one layer shows: its opacity, its offset as a share of its width, its scale about its centre,
    // and the share of it revealed from one side (the wipe's clip).
    struct Layer {
        double opacity = 1;
        double offset = 0;
        double scale = 1;
        double revealFraction = 1;
        bool revealFromEnd = true;

        bool operator==(const Layer&) const = default;
    };
    // The photo left (none once it is no longer drawn) under the photo shown.
    struct Layers {
        std::optional<Layer> previous;
        Layer current;

        bool operator==(const Layers&) const = default;
    };

    // 800 ms while paused; while playing 15 % of the interval, 500 .. 1200 ms.
    static int durationMilliseconds(int intervalSeconds, bool playing);
    // The move's curve: the cubic (0.645, 0.045, 0.355, 1.0) at a linear progress 0 .. 1.
    static double eased(double progress);
    // The space between two sliding photos: 32 px once the window's shorter side has 400 px, else 16.
    static double gap(double shortestWindowSide);
    // How far a sliding photo travels, as a share of the view's width: the width and the gap; 1 without
    // a width.
    static double slideDistance(double width, double gap);
    // The layers at the eased progress `t` of a move of this type in this direction.
    static Layers layers(SlideshowTransitionType type, bool forward, double t, double distance);
};

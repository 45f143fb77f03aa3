#pragma once

#include <optional>

// Where the thumbnail strip scrolls when its current photo changes: the current thumbnail stays in
// view, and the neighbour in the direction of travel with it when there is room for both.
class ThumbnailStripScroll {
public:
    // Each thumbnail: a 120 px frame and an 8 px gap.
    static constexpr double itemExtent = 128;
    static constexpr double frameWidth = 120;

    // The strip's start and end padding once a strip shorter than its width is centred.
    struct Padding {
        double left = 0;
        double right = 0;

        bool operator==(const Padding&) const = default;
    };
    static Padding centredPadding(double width, double paddingLeft, double paddingRight, int count);

    enum class Move { None, Jump, Animate };
    struct Scroll {
        Move move = Move::None;
        double target = 0;

        bool operator==(const Scroll&) const = default;
    };
    struct Geometry {
        int count = 0;
        int currentIndex = 0;
        // The position before; none after a new play order, which counts as a move forward.
        std::optional<int> previousIndex;
        Padding padding;
        double viewport = 0;
        double offset = 0;
        double maxOffset = 0;
    };
    // Nothing while both thumbnails are in view or the move is under half a pixel; a jump beyond two
    // viewports; else a 250 ms animation.
    static Scroll adjustment(const Geometry& strip);
};

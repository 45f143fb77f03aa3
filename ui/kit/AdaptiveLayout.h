#pragma once

#include <cmath>

// Which of the two window layouts a width asks for: compact below 700 logical pixels, else wide.
struct AdaptiveLayout {
    static constexpr double compactBelow = 700;

    bool compact = false;

    bool operator==(const AdaptiveLayout&) const = default;

    // A width that is not a number counts as wide.
    static AdaptiveLayout forWidth(double width) {
        return AdaptiveLayout{!std::isnan(width) && width < compactBelow};
    }
};

/*
 * Works out the strip's centring and scrolling from plain numbers, keeping no state between calls.
 */
#include "ui/slideshow/ThumbnailStripScroll.h"

#include <algorithm>
#include <cmath>

ThumbnailStripScroll::Padding ThumbnailStripScroll::centredPadding(double width, double paddingLeft,
                                                                   double paddingRight, int count) {
    const double available = std::max(0.0, width - paddingLeft - paddingRight);
    // Three thumbnails in a width of 800 with 16 on both sides leave (768 - 384) / 2 = 192 extra,
    // so both paddings become 208; a strip too long gets 0.
    const double extra = std::max(0.0, (available - count * itemExtent) / 2);
    return {paddingLeft + extra, paddingRight + extra};
}

ThumbnailStripScroll::Scroll ThumbnailStripScroll::adjustment(const Geometry& strip) {
    if (strip.count <= 0)
        return {};
    const int current = std::clamp(strip.currentIndex, 0, strip.count - 1);
    const bool backward = strip.previousIndex && current < *strip.previousIndex;
    const int first = backward ? std::max(current - 1, 0) : current;
    const int last = backward ? current : std::min(current + 1, strip.count - 1);
    // The last thumbnail and the end padding end at the viewport's end; the first starts right after the
    // start padding.
    const double lowest =
        last * itemExtent + strip.padding.left + frameWidth + strip.padding.right - strip.viewport;
    const double highest = first * itemExtent;
    if (strip.offset >= lowest && strip.offset <= highest)
        return {};
    // When the viewport is too narrow for both, lowest exceeds highest; this choice then favours
    // the current thumbnail over its neighbour.
    const double wanted = backward ? std::max(highest, lowest) : std::min(highest, lowest);
    // The inner max keeps the clamp's bounds in order if maxOffset is negative.
    const double target = std::clamp(wanted, 0.0, std::max(0.0, strip.maxOffset));
    const double distance = std::abs(target - strip.offset);
    if (distance < 0.5)
        return {};
    return {distance > 2 * strip.viewport ? Move::Jump : Move::Animate, target};
}

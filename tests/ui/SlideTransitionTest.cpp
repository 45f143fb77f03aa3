/*
 * Pins down the arithmetic behind a change of slide: how long it lasts, its curve, where the old
 * and the new photo are drawn, and how far the thumbnail strip scrolls to follow. The functions
 * take plain numbers and return plain values, so no window or clock is needed. The expected values
 * are worked out by hand from the same widths and gaps.
 */
#include "ui/slideshow/SlideTransition.h"
#include "ui/slideshow/ThumbnailStripScroll.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Layer = SlideTransition::Layer;
using Layers = SlideTransition::Layers;
using Type = SlideshowTransitionType;

TEST(SlideTransition, lastsFifteenPercentOfTheIntervalWhilePlayingWithinItsBoundsAndLongerWhenPaused) {
    // While playing, 15% of 3 s is 450 ms and is raised to 500, 5 s gives 750, 8 s gives exactly
    // the upper bound of 1200, and 60 s would give 9000 and is cut to 1200. Paused, the interval
    // does not matter and the result is 800.
    const struct {
        int interval;
        bool playing;
        int milliseconds;
    } cases[] = {{3, true, 500}, {5, true, 750},  {8, true, 1200}, {60, true, 1200},
                 {1, true, 500}, {5, false, 800}, {60, false, 800}};
    for (const auto& c : cases)
        EXPECT_EQ(SlideTransition::durationMilliseconds(c.interval, c.playing), c.milliseconds)
            << c.interval << (c.playing ? " playing" : " paused");
}

TEST(SlideTransition, followsItsCurveFromStartToEnd) {
    EXPECT_DOUBLE_EQ(SlideTransition::eased(0), 0);
    EXPECT_DOUBLE_EQ(SlideTransition::eased(1), 1);
    // The ease in and out: slow at both ends, about half way at half time.
    EXPECT_NEAR(SlideTransition::eased(0.5), 0.5, 0.05);
    EXPECT_LT(SlideTransition::eased(0.1), 0.1);
    EXPECT_GT(SlideTransition::eased(0.9), 0.9);
    // Progress outside 0 to 1 is held at the nearer end, so a late or early tick cannot push a
    // layer past its place.
    EXPECT_DOUBLE_EQ(SlideTransition::eased(-1), 0);
    EXPECT_DOUBLE_EQ(SlideTransition::eased(2), 1);
}

TEST(SlideTransition, slidingPhotosKeepAGapThatShrinksOnSmallWindowsAndNoneWithoutAWidth) {
    // The limit is 400 px, which itself still gets the wide gap.
    EXPECT_EQ(SlideTransition::gap(400), 32);
    EXPECT_EQ(SlideTransition::gap(399), 16);
    // The distance is measured in widths: 1 + 32 / 800 = 1.04. A width of zero or infinity cannot
    // be divided by usefully, so the gap is dropped and the photo moves by exactly one width.
    EXPECT_DOUBLE_EQ(SlideTransition::slideDistance(800, 32), 1.04);
    EXPECT_DOUBLE_EQ(SlideTransition::slideDistance(0, 32), 1);
    EXPECT_DOUBLE_EQ(SlideTransition::slideDistance(std::numeric_limits<double>::infinity(), 32), 1);
}

// The defaults describe a layer that is fully revealed, so only the wipe cases have to state the
// last two values.
Layer layer(double opacity, double offset, double scale, double reveal = 1, bool fromEnd = true) {
    return {opacity, offset, scale, reveal, fromEnd};
}

TEST(SlideTransition, eachTypeDrawsItsTwoLayersAtEveryPointOfTheMove) {
    // The distance for a width of 800 with a gap of 32. Both layers of a slide stay this far apart
    // throughout: at half time they stand at −0.52 and 0.52.
    const double d = 1.04;
    // A zoom runs between the scales 0.82 and 1, so half way it is 0.82 + 0.18 × 0.5 = 0.91 for
    // both layers. A wipe leaves both layers in place and changes only how much of the new one is
    // revealed, from the end when moving forward and from the start when moving backward.
    const struct {
        const char* what;
        Type type;
        bool forward;
        double t;
        Layers expected;
    } cases[] = {
        {"slide forward, start", Type::Slide, true, 0, {layer(1, 0, 1), layer(1, d, 1)}},
        {"slide forward, half", Type::Slide, true, 0.5, {layer(1, -0.5 * d, 1), layer(1, 0.5 * d, 1)}},
        {"slide forward, end", Type::Slide, true, 1, {layer(1, -d, 1), layer(1, 0, 1)}},
        {"slide backward, half", Type::Slide, false, 0.5, {layer(1, 0.5 * d, 1), layer(1, -0.5 * d, 1)}},
        {"slide backward, end", Type::Slide, false, 1, {layer(1, d, 1), layer(1, 0, 1)}},
        {"fade, start", Type::Fade, true, 0, {layer(1, 0, 1), layer(0, 0, 1)}},
        {"fade, half", Type::Fade, false, 0.5, {layer(0.5, 0, 1), layer(0.5, 0, 1)}},
        {"fade, end", Type::Fade, true, 1, {layer(0, 0, 1), layer(1, 0, 1)}},
        {"zoom, start", Type::Zoom, true, 0, {layer(1, 0, 1), layer(0, 0, 0.82)}},
        {"zoom, half", Type::Zoom, true, 0.5, {layer(0.5, 0, 0.91), layer(0.5, 0, 0.91)}},
        {"zoom, end", Type::Zoom, false, 1, {layer(0, 0, 0.82), layer(1, 0, 1)}},
        {"wipe forward, start", Type::Wipe, true, 0, {layer(1, 0, 1), layer(1, 0, 1, 0, true)}},
        {"wipe forward, half", Type::Wipe, true, 0.5, {layer(1, 0, 1), layer(1, 0, 1, 0.5, true)}},
        {"wipe backward, half", Type::Wipe, false, 0.5, {layer(1, 0, 1), layer(1, 0, 1, 0.5, false)}},
        {"wipe backward, end", Type::Wipe, false, 1, {layer(1, 0, 1), layer(1, 0, 1, 1, false)}},
        {"none keeps no previous layer", Type::None, true, 0.5, {std::nullopt, layer(1, 0, 1)}},
    };
    for (const auto& c : cases) {
        const Layers layers = SlideTransition::layers(c.type, c.forward, c.t, d);
        // Must stop the test on a mismatch, because the lines below read both previous layers and
        // one of them would be empty.
        ASSERT_EQ(layers.previous.has_value(), c.expected.previous.has_value()) << c.what;
        if (layers.previous) {
            EXPECT_NEAR(layers.previous->opacity, c.expected.previous->opacity, 1e-9) << c.what;
            EXPECT_NEAR(layers.previous->offset, c.expected.previous->offset, 1e-9) << c.what;
            EXPECT_NEAR(layers.previous->scale, c.expected.previous->scale, 1e-9) << c.what;
            // The old photo is never cut, not even in a wipe, where the new one is revealed over
            // it.
            EXPECT_EQ(layers.previous->revealFraction, 1) << c.what;
        }
        EXPECT_NEAR(layers.current.opacity, c.expected.current.opacity, 1e-9) << c.what;
        EXPECT_NEAR(layers.current.offset, c.expected.current.offset, 1e-9) << c.what;
        EXPECT_NEAR(layers.current.scale, c.expected.current.scale, 1e-9) << c.what;
        EXPECT_NEAR(layers.current.revealFraction, c.expected.current.revealFraction, 1e-9) << c.what;
        EXPECT_EQ(layers.current.revealFromEnd, c.expected.current.revealFromEnd) << c.what;
    }
}

TEST(ThumbnailStripScroll, aShortStripIsCentredAndALongOneKeepsItsPadding) {
    using Padding = ThumbnailStripScroll::Padding;
    // Each thumbnail takes 128 px, so three take 384. Of 1000 − 16 − 384 = 600 px left over, each
    // side gets half on top of its own 8. A hundred thumbnails leave nothing over, and neither
    // does a viewport of 10, so the padding never falls below 8.
    EXPECT_EQ(ThumbnailStripScroll::centredPadding(1000, 8, 8, 3), (Padding{8 + 300, 8 + 300}));
    EXPECT_EQ(ThumbnailStripScroll::centredPadding(1000, 8, 8, 100), (Padding{8, 8}));
    EXPECT_EQ(ThumbnailStripScroll::centredPadding(10, 8, 8, 0), (Padding{8, 8}));
}

TEST(ThumbnailStripScroll, bringsTheCurrentThumbnailAndTheNextInTheDirectionOfTravelIntoView) {
    using Move = ThumbnailStripScroll::Move;
    using Scroll = ThumbnailStripScroll::Scroll;
    // 100 thumbnails in a viewport of 600 with 8 px padding on both sides: 12,816 px long.
    const auto strip = [](int current, std::optional<int> previous, double offset) {
        ThumbnailStripScroll::Geometry geometry;
        geometry.count = 100;
        geometry.currentIndex = current;
        geometry.previousIndex = previous;
        geometry.padding = {8, 8};
        geometry.viewport = 600;
        geometry.offset = offset;
        // The strip's length less the viewport: 12,816 − 600 = 12,216, the furthest it can scroll.
        geometry.maxOffset = 100 * 128 + 16 - 600;
        return ThumbnailStripScroll::adjustment(geometry);
    };
    // An empty expected value means no move. Thumbnail n starts at 8 + n × 128 and is 120 px wide.
    // In the long jump, 61 is the next one and the target is 7344, more than two viewports of 600
    // from offset 0, so the strip jumps instead of animating. The last thumbnail has no next one,
    // so its own end sets the target: 99 × 128 + 8 + 120 + 8 − 600 = 12,208.
    const struct {
        const char* what;
        Scroll scroll;
        Scroll expected;
    } cases[] = {
        // The current (2) and the next (3) fit from offset 0: nothing moves.
        {"forward, both in view", strip(2, 1, 0), {}},
        // 5 and 6 end at 6 × 128 + 8 + 120 + 8 − 600 = 304.
        {"forward with room", strip(5, 4, 0), {Move::Animate, 304}},
        // 9 and 8, with 8 starting right after the start padding: 8 × 128.
        {"backward with room", strip(9, 10, 1400), {Move::Animate, 1024}},
        // A new order counts as forward.
        {"unknown previous is forward", strip(5, std::nullopt, 0), {Move::Animate, 304}},
        {"a jump beyond two viewports", strip(60, 4, 0), {Move::Jump, 60 * 128 + 8 + 120 + 8 + 128 - 600}},
        {"the last thumbnail ends at the end padding", strip(99, 98, 11500), {Move::Animate, 12208}},
        {"the first one at the start", strip(0, 1, 500), {Move::Animate, 0}},
        {"under half a pixel away", strip(5, 4, 303.7), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scroll, c.expected) << c.what << ": " << int(c.scroll.move) << " to " << c.scroll.target;

    // A geometry with nothing filled in, as for a strip without thumbnails, must give no move.
    ThumbnailStripScroll::Geometry none;
    EXPECT_EQ(ThumbnailStripScroll::adjustment(none), Scroll{});
}

} // namespace

/*
 * Works out what a transition draws from plain numbers, keeping nothing between calls but the
 * shared curve object. A caller takes the duration, runs a linear progress through the curve and
 * hands the eased value to the layer rules. The gap feeds the slide distance, which only the
 * sliding type uses.
 */
#include "ui/slideshow/SlideTransition.h"

#include <QEasingCurve>
#include <QPointF>
#include <algorithm>
#include <cmath>

int SlideTransition::durationMilliseconds(int intervalSeconds, bool playing) {
    if (!playing)
        return 800;
    // An interval of 5 s gives 750 ms; 2 s would give 300 and is raised to 500, 10 s would give
    // 1500 and is cut to 1200.
    return std::clamp(static_cast<int>(std::lround(intervalSeconds * 1000.0 * 0.15)), 500, 1200);
}

double SlideTransition::eased(double progress) {
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1, 1));
        return bezier;
    }();
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

double SlideTransition::gap(double shortestWindowSide) {
    return shortestWindowSide >= 400 ? 32 : 16;
}

double SlideTransition::slideDistance(double width, double gap) {
    // The negated comparison also catches NaN, which `width <= 0` would let through.
    if (!(width > 0) || std::isinf(width))
        return 1;
    return 1 + gap / width;
}

SlideTransition::Layers SlideTransition::layers(SlideshowTransitionType type, bool forward, double t,
                                                double distance) {
    Layer previous;
    Layer current;
    switch (type) {
    case SlideshowTransitionType::Slide:
        // Forward at t = 0.25 with distance 1.04, the old photo is at -0.26 and the new one at
        // 0.78: always one distance apart.
        previous.offset = (forward ? -t : t) * distance;
        current.offset = (forward ? 1 - t : t - 1) * distance;
        break;
    case SlideshowTransitionType::Fade:
        previous.opacity = 1 - t;
        current.opacity = t;
        break;
    case SlideshowTransitionType::Zoom:
        previous.opacity = 1 - t;
        previous.scale = 1 - 0.18 * t;
        current.opacity = t;
        current.scale = 0.82 + 0.18 * t;
        break;
    case SlideshowTransitionType::Wipe:
        current.revealFraction = t;
        current.revealFromEnd = forward;
        break;
    case SlideshowTransitionType::None:
        return {std::nullopt, current};
    }
    return {previous, current};
}

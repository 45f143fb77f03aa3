/*
 * Computes zoom transforms from the values passed in and keeps no state between calls. Zooming and
 * panning end in coveringOffset(), which holds the photo over the frame. interpolated() needs no
 * such step: between two covering transforms each blend covers too.
 */
#include "ui/preview/ZoomRules.h"

#include <algorithm>
#include <cmath>

namespace {

// The offset that keeps a side of `length` drawn at `scale` over the whole frame side.
double coveringOffset(double offset, double length, double scale) {
    // A side of 300 at scale 2 may move from -300 to 0. The minimum with 0 keeps the bounds in
    // order for a scale below 1.
    const double lowest = std::min(0.0, length - length * scale);
    return std::clamp(offset, lowest, 0.0);
}

} // namespace

ZoomTransform ZoomRules::doubleTapTarget(const ZoomTransform& current, QPointF point) {
    if (current.scale >= doubleTapScale)
        return identity();
    // A tap at 100 gives offset -100, and 2 × 100 - 100 is 100 again. The current offset plays no
    // part.
    return {doubleTapScale, point.x() - doubleTapScale * point.x(), point.y() - doubleTapScale * point.y()};
}

double ZoomRules::reportedScale(const ZoomTransform& current) {
    // std::max(1.0, NaN) would return 1 and hide the NaN.
    if (std::isnan(current.scale))
        return current.scale;
    return std::max(1.0, current.scale);
}

ZoomTransform ZoomRules::constrained(const ZoomTransform& transform, QSizeF frame, double minScale,
                                     double maxScale) {
    // A photo smaller than the frame would leave the frame's edges uncovered.
    const double scale = std::clamp(transform.scale, std::max(1.0, minScale), std::max(1.0, maxScale));
    return {scale, coveringOffset(transform.x, frame.width(), scale),
            coveringOffset(transform.y, frame.height(), scale)};
}

ZoomTransform ZoomRules::zoomedAbout(const ZoomTransform& current, double factor, QPointF focus, QSizeF frame,
                                     double minScale, double maxScale) {
    if (!std::isfinite(factor) || factor <= 0)
        return current;
    // Limited before the offsets are derived, so they fit the scale really used: tripling from 1
    // with a maximum of 2 about 100 gives offset -100, not -200.
    const double scale = std::clamp(current.scale * factor, std::max(1.0, minScale), std::max(1.0, maxScale));
    // The photo's point under the focus stays there.
    const double photoX = (focus.x() - current.x) / current.scale;
    const double photoY = (focus.y() - current.y) / current.scale;
    // Covering the frame wins over the focus, which can shift when zooming out near an edge.
    return constrained({scale, focus.x() - photoX * scale, focus.y() - photoY * scale}, frame, minScale,
                       maxScale);
}

ZoomTransform ZoomRules::panned(const ZoomTransform& current, double dx, double dy, QSizeF frame) {
    return {current.scale, coveringOffset(current.x + dx, frame.width(), current.scale),
            coveringOffset(current.y + dy, frame.height(), current.scale)};
}

ZoomTransform ZoomRules::interpolated(const ZoomTransform& from, const ZoomTransform& to, double progress) {
    const double t = std::clamp(progress, 0.0, 1.0);
    return {from.scale + (to.scale - from.scale) * t, from.x + (to.x - from.x) * t,
            from.y + (to.y - from.y) * t};
}

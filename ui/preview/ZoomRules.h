#pragma once

#include "ui/preview/ZoomTransform.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// How the preview's zoom frame moves its photo: pinch and wheel zoom about a point within the scale
// limits, panning, the double tap, and the scale it reports. The photo's view always covers the frame
// (no margin around it), so it is never drawn smaller than the frame nor moved off any of its edges. The
// view only animates what these answer.
class ZoomRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The double tap zooms in to this scale, and back out from it or beyond.
    static constexpr double doubleTapScale = 2;

    using QObject::QObject;

    Q_INVOKABLE static ZoomTransform identity() { return {}; }
    // The double tap at `point` (in the frame): back to the whole photo from 2× or more, else 2× about
    // the point.
    Q_INVOKABLE static ZoomTransform doubleTapTarget(const ZoomTransform& current, QPointF point);
    // The scale the frame reports after a gesture or an animation: never below 1.
    Q_INVOKABLE static double reportedScale(const ZoomTransform& current);
    // `factor` times the scale, within the limits, keeping the photo's point under `focus` in place.
    Q_INVOKABLE static ZoomTransform zoomedAbout(const ZoomTransform& current, double factor, QPointF focus,
                                                 QSizeF frame, double minScale, double maxScale);
    Q_INVOKABLE static ZoomTransform panned(const ZoomTransform& current, double dx, double dy, QSizeF frame);
    // The way from `from` to `to` at `progress` (0..1).
    Q_INVOKABLE static ZoomTransform interpolated(const ZoomTransform& from, const ZoomTransform& to,
                                                  double progress);
    // Within the limits and covering the frame.
    static ZoomTransform constrained(const ZoomTransform& transform, QSizeF frame, double minScale,
                                     double maxScale);
};

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Where a zoomed photo is drawn: a point p of the unzoomed view is drawn at p × scale + (x, y).
struct ZoomTransform {
    Q_GADGET
    QML_VALUE_TYPE(zoomTransform)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)

public:
    double scale = 1;
    double x = 0;
    double y = 0;

    bool operator==(const ZoomTransform&) const = default;
};

#include "host/GalleryRenditionPlan.h"

#include <algorithm>
#include <cmath>

namespace {

QSize fitWithin(QSize stored, qint64 edge) {
    const qint64 longest = std::max(stored.width(), stored.height());
    if (longest <= edge)
        return stored;
    const double factor = static_cast<double>(edge) / static_cast<double>(longest);
    const auto scaleSide = [&](int side) {
        return std::clamp(static_cast<int>(std::lround(side * factor)), 1, static_cast<int>(edge));
    };
    return {scaleSide(stored.width()), scaleSide(stored.height())};
}

// The M/8 factor Qt's JPEG reader hands to libjpeg for a requested size: the smallest that still
// covers it.
int qtDctEighths(QSize stored, QSize target) {
    const double factor = std::min(static_cast<double>(stored.width()) / target.width(),
                                   static_cast<double>(stored.height()) / target.height());
    return std::clamp(static_cast<int>(std::ceil(8.0 / factor)), 1, 8);
}

} // namespace

std::optional<GalleryRenditionPlan> planGalleryRendition(QSize stored, qint64 maxEdge, bool jpeg) {
    if (stored.isEmpty())
        return std::nullopt;
    if (static_cast<qint64>(stored.width()) * stored.height() > renditionSourcePixelLimit)
        return std::nullopt;
    const qint64 edge = std::clamp<qint64>(maxEdge, 1, renditionEdgeLimit);
    GalleryRenditionPlan plan;
    plan.output = fitWithin(stored, edge);
    if (plan.output == stored)
        return plan;
    if (!jpeg) {
        // Readers that cannot decode scaled get a smooth scale from QImageReader itself.
        plan.readerScaledSize = plan.output;
        return plan;
    }
    const int eighths = qtDctEighths(stored, plan.output);
    if (eighths == 1 || eighths == 2 || eighths == 4 || eighths == 8) {
        plan.readerScaledSize = plan.output;
        return plan;
    }
    // libjpeg-turbo has SIMD inverse transforms for 1/8, 1/4, 1/2 and full size only; above half size
    // a full decode followed by one smooth scale is quicker than the 5/8..7/8 transforms Qt would pick.
    if (eighths > 4) {
        plan.finalScale = true;
        return plan;
    }
    // 3/8: decode at half size (the floor keeps Qt from rounding up to 5/8) and scale from there.
    plan.readerScaledSize = QSize(stored.width() / 2, stored.height() / 2);
    plan.finalScale = true;
    return plan;
}

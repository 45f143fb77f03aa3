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
    if (!jpeg) {
        // Readers that cannot decode scaled get a smooth scale from QImageReader itself.
        if (plan.output != stored)
            plan.readerScaledSize = plan.output;
        return plan;
    }
    // Up to half size libjpeg decodes at 1/8, 1/4, 3/8 or 1/2 with its SIMD code; its 5/8..7/8 transforms
    // have none and are slower than a full decode. The decoded size is rounded down, as Qt's reader then
    // picks the same M/8 and decodes without a scale of its own (libjpeg rounds up, so a source whose
    // side is not a multiple of 8 gets a tiny extra scale by the reader).
    plan.drawnFromKeptBuffer = true;
    const int eighths = qtDctEighths(stored, plan.output);
    if (plan.output != stored && eighths <= 4)
        plan.readerScaledSize = {stored.width() * eighths / 8, stored.height() * eighths / 8};
    return plan;
}

/*
 * Fits a capped column between the insets and shares the leftover width equally between both
 * sides.
 */
#include "ui/kit/ContentInsets.h"

#include <algorithm>
#include <cmath>

ContentInsets ContentInsets::forWidth(double available, QMarginsF insets) {
    if (!std::isfinite(available))
        return ContentInsets{maxColumnWidth, insets.left(), insets.right()};
    const double width = std::max(0.0, available - insets.left() - insets.right());
    const double column = std::min(width, maxColumnWidth);
    // For 800 with insets 20 and 40, width is 740 and column 500, so extra is 120 and the sides
    // become 140 and 160.
    const double extra = std::max(0.0, (width - column) / 2);
    return ContentInsets{column, insets.left() + extra, insets.right() + extra};
}

QMarginsF ContentInsets::padding(double extra, double minSide, double top, double bottom) const {
    return QMarginsF(std::max(left, minSide) + extra, top, std::max(right, minSide) + extra, bottom);
}

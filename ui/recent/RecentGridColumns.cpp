#include "ui/recent/RecentGridColumns.h"

#include <algorithm>
#include <cmath>

int recentGridColumns(double width, int zoom) {
    // The grid keeps 10 px on each side; a column is counted once a little more than half of it fits.
    const double fitting = std::isfinite(width) ? std::floor((width - 20 + 141) / 280) : 0;
    const int columns = static_cast<int>(std::clamp(fitting, 2.0, 1000.0));
    return std::max(columns - zoom, 1);
}

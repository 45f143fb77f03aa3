/*
 * Works out the numbers the selection views lay out with from counts and widths alone, keeping no
 * state. The visible and hidden counts share the same formulas, so together they add up to the
 * selection.
 */
#include "ui/selection/SelectionLayout.h"

#include <algorithm>
#include <cmath>

int SelectionLayout::gridColumns(double cardWidth) {
    const bool bounded = std::isfinite(cardWidth) && cardWidth > 0;
    const double width = bounded ? cardWidth - 2 * gridSidePadding : unboundedGridWidth;
    // A 516 px card leaves 500 px, which holds 4 cells of 124; a card narrower than one cell still
    // gets a column.
    return std::max(1, int(std::floor(width / gridCellWidth)));
}

int SelectionLayout::visibleInList(int count, int rows) {
    return std::min(count, listBatch * std::max(1, rows));
}

int SelectionLayout::visibleInGrid(int count, int rows, int columns) {
    // Two batches at 4 columns show 2 * 2 * 4 = 16 tiles.
    return std::min(count, gridBatchRows * std::max(1, rows) * std::max(1, columns));
}

int SelectionLayout::hiddenCount(int count, bool expanded, bool gridView, int rows, int columns) {
    if (!expanded)
        return 0;
    const int visible = gridView ? visibleInGrid(count, rows, columns) : visibleInList(count, rows);
    return std::max(0, count - visible);
}

SelectionLayout::Strip SelectionLayout::strip(double width, int count) {
    if (!std::isfinite(width))
        return {};
    // The last thumbnail needs no gap after it, so one gap is added to the width: 152 px gives 160
    // / 40 = 4 slots.
    const int slotCount = int(std::floor((width + stripGap) / (stripThumbnail + stripGap)));
    if (slotCount <= 0 || count <= 0)
        return {};
    if (count > slotCount) {
        // The "more" icon takes the last slot: 10 photos in 4 slots show 3 and count 7.
        const int shown = std::max(slotCount - 1, 0);
        return {shown, true, count - shown};
    }
    return {std::min(count, slotCount), false, 0};
}

int SelectionLayout::listReorderTarget(int from, int to) {
    return to > from ? to + 1 : to;
}

int SelectionLayout::gridReorderTarget(int from, int target) {
    return from < target ? target + 1 : target;
}

int SelectionLayout::decodePixels(double pixelRatio, double edge) {
    const double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0;
    // At ratio 1.5 an edge of 256 gives 384, while 48 gives 72 and is raised to 128.
    return std::clamp(int(std::ceil(ratio * edge)), minDecodePixels, maxDecodePixels);
}

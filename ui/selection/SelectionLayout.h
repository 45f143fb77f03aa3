#pragma once

// The counts of the working-selection views: how much of the selection each view builds, what the
// toolbar's link still offers, where a dragged photo lands, and the decode sizes of the thumbnails.
// Widths are logical pixels.
struct SelectionLayout {
    // The rows a list batch adds, and the grid rows a grid batch adds.
    static constexpr int listBatch = 5;
    static constexpr int gridBatchRows = 2;
    // A grid cell is at least this wide; the grid keeps 8 px clear at its start and end.
    static constexpr int gridCellWidth = 124;
    static constexpr double gridSidePadding = 8;
    // The grid's width when nothing bounds it.
    static constexpr double unboundedGridWidth = 500;
    // One strip slot: a 32 px thumbnail and an 8 px gap.
    static constexpr int stripThumbnail = 32;
    static constexpr int stripGap = 8;
    // The drawn edges of the thumbnails, and the bounds of every decode size.
    static constexpr double stripEdge = 32;
    static constexpr double listEdge = 48;
    static constexpr double gridEdge = 256;
    static constexpr int minDecodePixels = 128;
    static constexpr int maxDecodePixels = 512;

    // The collapsed strip: the thumbnails it shows and, when they do not all fit, the "more" icon with
    // the count of the rest.
    struct Strip {
        int shown = 0;
        bool overflow = false;
        int overflowCount = 0;

        bool operator==(const Strip&) const = default;
    };

    // The grid's columns in a panel card of `cardWidth` (its inner width): the grid's own width less its
    // side padding, 500 when unbounded (infinite, not a number or not positive).
    static int gridColumns(double cardWidth);
    static int visibleInList(int count, int rows);
    static int visibleInGrid(int count, int rows, int columns);
    // What the expanded view leaves out, offered as "+n more"; none while collapsed. The grid's columns
    // are the card's, the same the grid itself lays out with.
    static int hiddenCount(int count, bool expanded, bool gridView, int rows, int columns);
    static Strip strip(double width, int count);

    // The reorder of a list row dropped at position `to` (counted after the move): the position before
    // the move, one past the target when the row moves down.
    static int listReorderTarget(int from, int to);
    // The reorder of grid tile `from` dropped on cell `target`, so that it lands on the cell's place.
    static int gridReorderTarget(int from, int target);

    // A thumbnail's decode size: its drawn edge times the pixel ratio, within 128..512.
    static int decodePixels(double pixelRatio, double edge);
};

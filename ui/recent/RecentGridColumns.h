#pragma once

// The recent tab's grid columns for the page's width and the zoom (0 or 1): a card about 280 logical
// pixels wide, never fewer than 2 columns before the zoom takes one off, never fewer than 1.
int recentGridColumns(double width, int zoom);

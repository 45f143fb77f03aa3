/*
 * Picks the source of the stored geometry: the combined text wins as a whole, and when it is
 * absent or cannot be decoded the legacy numbers are read.
 */
#include "core/window/WindowDimensionsReader.h"

#include "core/window/WindowDimensionsJson.h"

StoredWindowDimensions
readWindowDimensions(const std::optional<QString>& dimensionsText,
                     const std::function<std::optional<double>(const QString& key)>& legacy) {
    if (dimensionsText) {
        if (const std::optional<DecodedWindowDimensions> decoded = decodeWindowDimensions(*dimensionsText))
            return StoredWindowDimensions{decoded->size, decoded->position};
    }
    StoredWindowDimensions stored;
    const std::optional<double> width = legacy(QStringLiteral("window_width"));
    const std::optional<double> height = legacy(QStringLiteral("window_height"));
    // Presence is tested, not value, so a stored 0 counts. A width without a height leaves the
    // size unset, yet the position can still be taken.
    if (width && height)
        stored.size = WindowSize{*width, *height};
    const std::optional<double> x = legacy(QStringLiteral("window_pos_x"));
    const std::optional<double> y = legacy(QStringLiteral("window_pos_y"));
    if (x && y)
        stored.position = WindowPosition{*x, *y};
    return stored;
}

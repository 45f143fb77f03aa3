#pragma once

#include "core/window/WindowPosition.h"
#include "core/window/WindowSize.h"

#include <QString>
#include <optional>

// The text of "window_dimensions": {"x":…,"y":…,"width":…,"height":…} in that order, every number in
// floating-point form, so a whole value keeps its ".0".
QString encodeWindowDimensions(WindowPosition position, WindowSize size);

struct DecodedWindowDimensions {
    WindowPosition position;
    WindowSize size;

    bool operator==(const DecodedWindowDimensions&) const = default;
};

// None unless the text is a JSON object whose "x", "y", "width" and "height" are all numbers.
std::optional<DecodedWindowDimensions> decodeWindowDimensions(const QString& text);

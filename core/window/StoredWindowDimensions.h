#pragma once

#include "core/window/WindowPosition.h"
#include "core/window/WindowSize.h"

#include <optional>

// What the settings store remembers of the window: each part only when it was stored.
struct StoredWindowDimensions {
    std::optional<WindowSize> size;
    std::optional<WindowPosition> position;

    bool operator==(const StoredWindowDimensions&) const = default;

    StoredWindowDimensions withSize(std::optional<WindowSize> next) const { return {next, position}; }
    StoredWindowDimensions withPosition(std::optional<WindowPosition> next) const { return {size, next}; }
};

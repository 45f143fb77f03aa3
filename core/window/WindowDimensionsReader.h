#pragma once

#include "core/window/StoredWindowDimensions.h"

#include <QString>
#include <functional>
#include <optional>

// The stored geometry: "window_dimensions" when it holds a valid JSON text with all four numbers, else
// the legacy keys "window_width"/"window_height" (size, only both together) and
// "window_pos_x"/"window_pos_y" (position, only both together).
StoredWindowDimensions
readWindowDimensions(const std::optional<QString>& dimensionsText,
                     const std::function<std::optional<double>(const QString& key)>& legacy);

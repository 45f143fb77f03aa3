#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <optional>

// Converts a double to an integer without undefined behaviour: fractions are cut towards zero, values
// beyond the range give the nearest limit, NaN gives 0.
std::int64_t saturatingToInt64(double value);

// The integer value of a JSON number (integers as they are, doubles saturated); none for anything else.
std::optional<std::int64_t> jsonToInt64(const Json& value);

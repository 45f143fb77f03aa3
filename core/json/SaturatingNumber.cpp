/*
 * Brings floating-point and JSON numbers into the signed 64-bit range by clamping, so that no cast
 * here leaves it.
 */
#include "core/json/SaturatingNumber.h"

#include <cmath>
#include <limits>

std::int64_t saturatingToInt64(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    // The test is strict because -2^63 itself fits; only smaller values are clamped.
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> jsonToInt64(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto unsignedValue = value.get<std::uint64_t>();
            // A plain cast would turn such a value negative: 9223372036854775808 gives
            // 9223372036854775807 here.
            if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return std::numeric_limits<std::int64_t>::max();
            return static_cast<std::int64_t>(unsignedValue);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float())
        return saturatingToInt64(value.get<double>());
    return std::nullopt;
}

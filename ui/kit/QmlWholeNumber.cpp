#include "ui/kit/QmlWholeNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<int> qmlWholeNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Both int limits are exact as doubles, so the cast stays in range: 3e9 becomes 2147483647.
    return static_cast<int>(std::clamp(number, lowest, highest));
}

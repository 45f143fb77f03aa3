#pragma once

#include <QVariant>
#include <optional>

// A whole number, however QML passed it (JavaScript numbers arrive as int or double), held to what an int
// can carry so that the caller's limit decides the rest; none for a fraction, a non-finite number or
// anything that is not a number.
std::optional<int> qmlWholeNumber(const QVariant& value);

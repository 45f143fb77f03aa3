/*
 * Formats records for logs. Callers turn each field into text, with value, number and boolean as
 * helpers, and pass the pairs to join, which keeps their order: a note gives NotifyDto(pairId: a,
 * code: 3, text: null).
 */
#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>

// The text form of a record for logs: "Type(name: value, ...)", absent values as "null".
namespace recordtext {

// A text that is itself "null" looks the same as an absent one.
inline QString value(const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("null"));
}

template <class Number> QString number(const std::optional<Number>& value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}

inline QString boolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString join(const char* type, std::initializer_list<std::pair<const char*, QString>> fields) {
    QString text = QString::fromLatin1(type) + QLatin1Char('(');
    bool first = true;
    for (const auto& [name, fieldValue] : fields) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += QString::fromLatin1(name) + QStringLiteral(": ") + fieldValue;
    }
    return text + QLatin1Char(')');
}

} // namespace recordtext

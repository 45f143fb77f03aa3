#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>

// One value of an enumeration with the text that stands for it.
template <class Value> struct NamedValue {
    Value value;
    const char* name;
};

// The texts of an enumeration's values (Latin-1), in declared order: the first entry whose text matches
// wins a lookup by name.
template <class Value, std::size_t Count> using NameTable = std::array<NamedValue<Value>, Count>;

// The text of `value`; none for a value the table does not list.
template <class Value, std::size_t Count>
std::optional<QString> nameOf(const NameTable<Value, Count>& table, Value value) {
    for (const NamedValue<Value>& entry : table)
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    return std::nullopt;
}

// The first value whose text equals `name` exactly; none for any other text.
template <class Value, std::size_t Count>
std::optional<Value> fromName(const NameTable<Value, Count>& table, QStringView name) {
    for (const NamedValue<Value>& entry : table)
        if (name == QLatin1StringView(entry.name))
            return entry.value;
    return std::nullopt;
}

#pragma once

#include "core/settings/PreferenceStore.h"

#include <QString>
#include <optional>

// An enumeration stored by its value's name. A text that names no value, in exactly these letters, reads
// as the default.
template <class Enum> struct EnumRule {
    using Value = Enum;

    Enum fallback;
    QString (*nameOf)(Enum value);
    std::optional<Enum> (*fromName)(const QString& name);
    // The enumeration's name, which the record's text form puts before the value's: "AppThemeMode.dark".
    const char* typeName;

    Value whenAbsent() const { return fallback; }
    Value read(const PreferenceStore& store, const QString& key) const {
        const std::optional<QString> name = store.readText(key);
        return name ? fromName(*name).value_or(fallback) : fallback;
    }
    Value limit(Value value) const { return value; }
    std::optional<PreferenceValue> stored(Value value) const { return nameOf(value); }
    QString text(Value value) const {
        return QString::fromLatin1(typeName) + QLatin1Char('.') + nameOf(value);
    }
};

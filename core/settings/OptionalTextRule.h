#pragma once

#include "core/settings/PreferenceStore.h"

#include <QString>
#include <optional>

// A text that may be absent, stored as it is; nothing removes the key.
struct OptionalTextRule {
    using Value = std::optional<QString>;

    Value whenAbsent() const { return std::nullopt; }
    Value read(const PreferenceStore& store, const QString& key) const { return store.readText(key); }
    Value limit(Value value) const { return value; }
    std::optional<PreferenceValue> stored(Value value) const {
        if (!value)
            return std::nullopt;
        return std::move(*value);
    }
    QString text(const Value& value) const { return value.value_or(QStringLiteral("null")); }
};

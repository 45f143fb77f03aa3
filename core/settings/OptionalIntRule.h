#pragma once

#include "core/settings/PreferenceStore.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A whole number that may be absent, stored as an int; a value outside its range reads, and is kept, as
// nothing, and nothing removes the key.
struct OptionalIntRule {
    using Value = std::optional<int>;

    std::optional<int> (*range)(std::optional<qint64> value);

    Value whenAbsent() const { return std::nullopt; }
    Value read(const PreferenceStore& store, const QString& key) const { return range(store.readInt(key)); }
    Value limit(Value value) const { return range(value ? std::optional<qint64>(*value) : std::nullopt); }
    std::optional<PreferenceValue> stored(Value value) const {
        if (!value)
            return std::nullopt;
        return qint64(*value);
    }
    QString text(Value value) const { return value ? QString::number(*value) : QStringLiteral("null"); }
};

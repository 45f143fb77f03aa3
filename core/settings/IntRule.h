#pragma once

#include "core/settings/PreferenceStore.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A whole number stored as an int and held to its range: a stored value is defaulted first and then
// limited, and a new value is limited before it is published and again before it is stored.
struct IntRule {
    using Value = int;

    int fallback;
    int (*range)(qint64 value);

    Value whenAbsent() const { return fallback; }
    Value read(const PreferenceStore& store, const QString& key) const {
        return range(store.readInt(key).value_or(fallback));
    }
    Value limit(Value value) const { return range(value); }
    std::optional<PreferenceValue> stored(Value value) const { return qint64(value); }
    QString text(Value value) const { return QString::number(value); }
};

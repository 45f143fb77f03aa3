#pragma once

#include "core/settings/PreferenceStore.h"

#include <QString>
#include <optional>

// A flag stored as a bool; absent, or stored as another kind, it reads as its default.
struct BoolRule {
    using Value = bool;

    bool fallback;

    Value whenAbsent() const { return fallback; }
    Value read(const PreferenceStore& store, const QString& key) const {
        return store.readBool(key).value_or(fallback);
    }
    Value limit(Value value) const { return value; }
    std::optional<PreferenceValue> stored(Value value) const { return value; }
    QString text(Value value) const { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};

#pragma once

#include "core/settings/PreferenceStore.h"

#include <QString>
#include <optional>

// A text stored as it is; absent, or stored as another kind, it reads as its default.
struct TextRule {
    using Value = QString;

    QString (*fallback)();

    Value whenAbsent() const { return fallback(); }
    Value read(const PreferenceStore& store, const QString& key) const {
        std::optional<QString> text = store.readText(key);
        return text ? std::move(*text) : fallback();
    }
    Value limit(Value value) const { return value; }
    std::optional<PreferenceValue> stored(Value value) const { return value; }
    QString text(Value value) const { return value; }
};

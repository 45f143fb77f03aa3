#pragma once

#include "core/locale/AppLocale.h"
#include "core/settings/PreferenceStore.h"

#include <QString>
#include <optional>

// The interface language chosen by the user, stored as its locale tag; nothing (follow the device's
// language) removes the key. Only a tag equal to one locale's reads as that locale: a bare "zh" or a
// regional "pt-BR" reads as nothing.
struct LocaleRule {
    using Value = std::optional<AppLocale>;

    Value whenAbsent() const { return std::nullopt; }
    Value read(const PreferenceStore& store, const QString& key) const {
        const std::optional<QString> tag = store.readText(key);
        return tag ? appLocaleFromTag(*tag) : std::nullopt;
    }
    Value limit(Value value) const { return value; }
    std::optional<PreferenceValue> stored(Value value) const {
        if (!value)
            return std::nullopt;
        return localeTag(*value);
    }
    QString text(Value value) const { return value ? localeTag(*value) : QStringLiteral("null"); }
};

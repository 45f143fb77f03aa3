#pragma once

#include "core/locale/AppLocale.h"
#include "i18n/PluralRule.h"

#include <QMap>
#include <QString>
#include <optional>

// Replacement texts by key that a catalog may be built with. No caller supplies any and no accessor reads
// them; a rebuild carries them over.
using TextOverrides = QMap<QString, QString>;

// What a catalog was built with: its locale, its overrides (empty when none were given) and its own
// plural rule, if any.
struct TextCatalogMetadata {
    AppLocale locale = baseAppLocale;
    TextOverrides overrides;
    std::optional<PluralRule> pluralRule;

    bool operator==(const TextCatalogMetadata&) const = default;

    TextCatalogMetadata withPluralRule(std::optional<PluralRule> rule) const {
        TextCatalogMetadata copy = *this;
        copy.pluralRule = rule;
        return copy;
    }
    TextCatalogMetadata withOverrides(TextOverrides replacement) const {
        TextCatalogMetadata copy = *this;
        copy.overrides = std::move(replacement);
        return copy;
    }
};

/*
 * Both functions pack their arguments into one metadata value for makeTextCatalog; neither awaits
 * anything, so the task finishes without suspending.
 */
#include "i18n/TextCatalogLoading.h"

TextCatalog buildTextCatalog(AppLocale locale) {
    return makeTextCatalog(TextCatalogMetadata{locale, {}, {}});
}

QCoro::Task<TextCatalog> loadTextCatalog(AppLocale locale, std::optional<TextOverrides> overrides,
                                         std::optional<PluralRule> pluralRule) {
    co_return makeTextCatalog(TextCatalogMetadata{locale, overrides.value_or(TextOverrides()), pluralRule});
}

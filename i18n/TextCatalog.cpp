/*
 * Joins a locale's compiled table and the English one in a single content object that copies of
 * the catalog share.
 */
#include "i18n/TextCatalog.h"

TextCatalog::TextCatalog(std::shared_ptr<const TextCatalogContent> content)
    : TextSections(std::move(content)) {}

TextCatalog makeTextCatalog(TextCatalogMetadata metadata) {
    const LocaleTable& table = localeTable(metadata.locale);
    return TextCatalog(
        std::make_shared<const TextCatalogContent>(std::move(metadata), table, localeTable(baseAppLocale)));
}

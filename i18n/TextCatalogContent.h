#pragma once

#include "i18n/CatalogTable.h"
#include "i18n/TextCatalogMetadata.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>

// The immutable texts of one catalog: its locale's compiled table over the English one, read by key index.
// A key the locale has no text for yields the English text, silently.
class TextCatalogContent {
public:
    TextCatalogContent(TextCatalogMetadata metadata, const LocaleTable& table, const LocaleTable& english);

    const TextCatalogMetadata& metadata() const { return metadata_; }

    // Refers to the static text: no copy, no allocation.
    QString plainText(int index) const;
    // Each argument is written once, in its slot, exactly as given: nothing inside it is read as a marker.
    // In a right-to-left language a name stands between Unicode isolates (U+2068 … U+2069).
    QString formattedText(int index, std::initializer_list<QStringView> arguments) const;
    // The form that the plural rule picks for `count`, with the count written in decimal digits.
    QString countedText(int index, qint64 count) const;
    QStringList listTexts(int index) const;

private:
    TextCatalogMetadata metadata_;
    const LocaleTable* table_;
    const LocaleTable* english_;
    bool isolatesNames_;
};

#pragma once

#include "i18n/CatalogTable.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A made-up translation built from the English table: every text with a prefix ("de:Nearby devices"), and
// every counted text in the given forms, each form reading "<form>:" followed by the English other-form.
// Texts named in `untranslated` (by their English text) are left out, so they fall back to English.
class FakeLocaleTable {
public:
    FakeLocaleTable(std::u16string prefix, std::vector<int> suppliedForms,
                    std::vector<std::u16string> untranslated = {}, bool translateCountedTexts = true);

    const LocaleTable& table() const { return table_; }

private:
    std::u16string_view keep(std::u16string text);

    std::deque<std::u16string> strings_;
    std::deque<std::vector<TextSegment>> segments_;
    std::deque<std::vector<std::u16string_view>> lists_;
    std::vector<std::u16string_view> plain_;
    std::vector<TextTemplate> templates_;
    std::vector<CountedTemplate> counted_;
    std::vector<TextList> listTable_;
    LocaleTable table_;
};

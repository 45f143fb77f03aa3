/*
 * Derives a made-up locale table from the English one, going through plain texts, templates,
 * counted texts and lists in turn. New strings, segments and entries are stored in deques, because
 * appending to a deque leaves earlier elements where they are and views of them stay valid.
 */
#include "FakeLocaleTable.h"

#include <algorithm>

namespace {

constexpr const char16_t* formNames[] = {u"zero:", u"one:", u"two:", u"few:", u"many:", u"other:"};

bool contains(const std::vector<std::u16string>& texts, std::u16string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

FakeLocaleTable::FakeLocaleTable(std::u16string prefix, std::vector<int> suppliedForms,
                                 std::vector<std::u16string> untranslated, bool translateCountedTexts) {
    const LocaleTable& english = localeTable(AppLocale::En);
    for (const std::u16string_view text : english.plainTexts)
        plain_.push_back(contains(untranslated, text) ? std::u16string_view()
                                                      : keep(prefix + std::u16string(text)));
    for (const TextTemplate& text : english.templates) {
        std::vector<TextSegment> segments{TextSegment{keep(prefix), -1}};
        segments.insert(segments.end(), text.segments.begin(), text.segments.end());
        templates_.push_back(TextTemplate{segments_.emplace_back(std::move(segments))});
    }
    for (const CountedTemplate& text : english.countedTexts) {
        CountedTemplate forms{};
        // Forms that are not supplied stay empty. With the prefix "de:" and the forms {1, 5}, only
        // "de:one:" and "de:other:" are filled, both followed by the English text of form 5.
        for (const int form : translateCountedTexts ? suppliedForms : std::vector<int>()) {
            std::vector<TextSegment> segments{TextSegment{keep(prefix + formNames[form]), -1}};
            segments.insert(segments.end(), text.forms[5].begin(), text.forms[5].end());
            forms.forms[static_cast<std::size_t>(form)] = segments_.emplace_back(std::move(segments));
        }
        counted_.push_back(forms);
    }
    for (const TextList& list : english.lists) {
        std::vector<std::u16string_view> entries;
        for (const std::u16string_view entry : list.entries)
            entries.push_back(keep(prefix + std::u16string(entry)));
        listTable_.push_back(TextList{lists_.emplace_back(std::move(entries))});
    }
    // Set last, once the vectors it is built from have stopped growing.
    table_ = LocaleTable{plain_, templates_, counted_, listTable_};
}

std::u16string_view FakeLocaleTable::keep(std::u16string text) {
    // The view is taken from the stored string, not from the parameter, which ends with this call.
    return strings_.emplace_back(std::move(text));
}

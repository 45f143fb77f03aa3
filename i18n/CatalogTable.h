#pragma once

#include "core/locale/AppLocale.h"

#include <array>
#include <span>
#include <string_view>

// The compiled form of one locale's catalog file. An empty entry means that the locale has no text of its
// own for that key, which then shows in English.

// A literal piece of a text, or the slot of one argument (slot >= 0, the argument's position). A slot that
// holds a `name` takes a device's or an album's name, which may be written in any script.
struct TextSegment {
    std::u16string_view literal;
    int slot = -1;
    bool holdsName = false;
};

// A parameterised text, split into its pieces once, when the program is built.
struct TextTemplate {
    std::span<const TextSegment> segments;
};

// The forms of a counted text in the order zero, one, two, few, many, other; a form the locale does not
// supply is empty.
struct CountedTemplate {
    std::array<std::span<const TextSegment>, 6> forms;
};

struct TextList {
    std::span<const std::u16string_view> entries;
};

// Every key of one kind has an index into the table of its kind; the typed accessors know the indexes.
struct LocaleTable {
    std::span<const std::u16string_view> plainTexts;
    std::span<const TextTemplate> templates;
    std::span<const CountedTemplate> countedTexts;
    std::span<const TextList> lists;
};

// The compiled table of a locale; a locale without a catalog file has an empty one.
const LocaleTable& localeTable(AppLocale locale);
bool hasCatalogFile(AppLocale locale);

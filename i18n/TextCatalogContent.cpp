/*
 * Reads texts by key index, taking the locale's own entry if it has one and the English entry
 * otherwise. Parameterised texts are put together from pre-split segments and the caller's
 * arguments. Counted texts go through the same assembly once per supplied form, and a plural rule
 * then picks one of the results. An index that neither table holds gives an empty string or list.
 */
#include "i18n/TextCatalogContent.h"

#include "i18n/ToolkitLocale.h"

namespace {

// First strong isolate and pop directional isolate: the name inside keeps its own direction without
// deciding the direction of the text around it. A Latin name opening an Arabic "{name}: …" would otherwise
// turn the whole line left-to-right and put the colon on the wrong side of the name.
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);

// The sign is tested before the cast, which would turn a negative index into a huge one. A locale
// without a catalog file has empty spans, so each lookup in it returns null and falls through to
// English.
template <typename Entry> const Entry* entryAt(std::span<const Entry> entries, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

// The string borrows the table's characters, so they must stay in memory as long as any string
// made from them.
QString staticText(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                static_cast<qsizetype>(text.size()));
}

QString insertArguments(std::span<const TextSegment> segments, std::initializer_list<QStringView> arguments,
                        bool isolateNames) {
    const std::span<const QStringView> values(arguments.begin(), arguments.size());
    const auto isolates = [isolateNames](const TextSegment& segment) {
        return isolateNames && segment.holdsName;
    };
    // The first pass adds up the length so that the text is allocated once; the second writes it.
    // A 4-character literal and an isolated 5-character name give 4 + 5 + 2 = 11. Both passes skip
    // a slot that has no argument, and their conditions must stay alike for the length to fit.
    qsizetype length = 0;
    for (const TextSegment& segment : segments) {
        if (segment.slot < 0)
            length += static_cast<qsizetype>(segment.literal.size());
        else if (static_cast<std::size_t>(segment.slot) < values.size())
            length += values[static_cast<std::size_t>(segment.slot)].size() + (isolates(segment) ? 2 : 0);
    }
    QString text;
    text.reserve(length);
    for (const TextSegment& segment : segments) {
        if (segment.slot < 0) {
            text.append(reinterpret_cast<const QChar*>(segment.literal.data()),
                        static_cast<qsizetype>(segment.literal.size()));
        } else if (static_cast<std::size_t>(segment.slot) < values.size()) {
            if (isolates(segment))
                text.append(firstStrongIsolate);
            text.append(values[static_cast<std::size_t>(segment.slot)]);
            if (isolates(segment))
                text.append(popDirectionalIsolate);
        }
    }
    return text;
}

// Index 5 is the other form, which the plural rules fall back to. A text without it counts as
// absent even if further forms are filled, and the whole text then comes from English.
bool isPresent(const CountedTemplate* counted) {
    return counted != nullptr && !counted->forms[5].empty();
}

} // namespace

// The tables are kept by address and must outlive the content. metadata_ is declared before
// isolatesNames_ and so is initialised first, which lets the last initialiser read the locale from
// the member.
TextCatalogContent::TextCatalogContent(TextCatalogMetadata metadata, const LocaleTable& table,
                                       const LocaleTable& english)
    : metadata_(std::move(metadata))
    , table_(&table)
    , english_(&english)
    , isolatesNames_(toolkitLocale(metadata_.locale).textDirection() == Qt::RightToLeft) {}

QString TextCatalogContent::plainText(int index) const {
    const std::u16string_view* own = entryAt(table_->plainTexts, index);
    if (own != nullptr && !own->empty())
        return staticText(*own);
    const std::u16string_view* english = entryAt(english_->plainTexts, index);
    return english != nullptr ? staticText(*english) : QString();
}

QString TextCatalogContent::formattedText(int index, std::initializer_list<QStringView> arguments) const {
    const TextTemplate* own = entryAt(table_->templates, index);
    const TextTemplate* chosen =
        own != nullptr && !own->segments.empty() ? own : entryAt(english_->templates, index);
    // Isolation follows the catalog's locale, so an English template shown in a right-to-left
    // language gets its names isolated too.
    return chosen != nullptr ? insertArguments(chosen->segments, arguments, isolatesNames_) : QString();
}

QString TextCatalogContent::countedText(int index, qint64 count) const {
    const CountedTemplate* own = entryAt(table_->countedTexts, index);
    const bool ownForms = isPresent(own);
    const CountedTemplate* chosen = ownForms ? own : entryAt(english_->countedTexts, index);
    if (chosen == nullptr)
        return QString();
    // An English text carries the code "en", so without a rule of the catalog's own it picks as English.
    const PluralRule rule =
        metadata_.pluralRule ? *metadata_.pluralRule
                             : cardinalResolverFor(languageCode(ownForms ? metadata_.locale : baseAppLocale));
    const QString digits = QString::number(count);
    // The rule chooses among finished strings, so each form is built first; an empty one becomes
    // nullopt, which sends the rule to its fallback. For 22 in Polish the last digit 2 picks few,
    // or other where few is missing. The digits are the only argument, so they fill slot 0.
    const auto build = [&](std::size_t form) -> std::optional<QString> {
        if (chosen->forms[form].empty())
            return std::nullopt;
        return insertArguments(chosen->forms[form], {digits}, isolatesNames_);
    };
    // CountedTemplate and PluralForms share the order zero, one, two, few, many, other; changing
    // it in one alone would mix up the forms.
    const PluralForms forms{build(0), build(1), build(2), build(3), build(4), build(5)};
    return rule(count, forms);
}

QStringList TextCatalogContent::listTexts(int index) const {
    const TextList* own = entryAt(table_->lists, index);
    // The fallback is for the list as a whole: a locale's shorter list is not filled up with
    // English entries.
    const TextList* chosen = own != nullptr && !own->entries.empty() ? own : entryAt(english_->lists, index);
    QStringList texts;
    if (chosen == nullptr)
        return texts;
    texts.reserve(static_cast<qsizetype>(chosen->entries.size()));
    for (const std::u16string_view entry : chosen->entries)
        texts.append(staticText(entry));
    return texts;
}

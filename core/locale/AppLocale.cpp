/*
 * Answers the questions about a locale from one table row, which the enum value selects as an
 * index. The tag is joined from the language, script and country functions, and the lookup by tag
 * builds the same tags again and compares them, so both directions follow the table. A new locale
 * needs the same position in the enum, in allAppLocales and in this table, and a higher count.
 */
#include "core/locale/AppLocale.h"

namespace {

// `script` is null where the tag carries none; `valueName` spells the enum value, so ZhHant has
// "zhHant" here but "zh-Hant" as its tag.
struct LocaleCodes {
    const char* language;
    const char* script;
    const char* valueName;
};

// In the order of AppLocale.
constexpr std::array<LocaleCodes, appLocaleCount> localeCodes{{
    {"en", nullptr, "en"},    {"ar", nullptr, "ar"},    {"cs", nullptr, "cs"}, {"de", nullptr, "de"},
    {"el", nullptr, "el"},    {"es", nullptr, "es"},    {"fi", nullptr, "fi"}, {"fr", nullptr, "fr"},
    {"id", nullptr, "id"},    {"it", nullptr, "it"},    {"ja", nullptr, "ja"}, {"ko", nullptr, "ko"},
    {"nl", nullptr, "nl"},    {"pl", nullptr, "pl"},    {"pt", nullptr, "pt"}, {"ro", nullptr, "ro"},
    {"ru", nullptr, "ru"},    {"sv", nullptr, "sv"},    {"tr", nullptr, "tr"}, {"uk", nullptr, "uk"},
    {"zh", "Hans", "zhHans"}, {"zh", "Hant", "zhHant"},
}};

// The index is not checked, so `locale` must be a declared value.
const LocaleCodes& codesOf(AppLocale locale) {
    return localeCodes[static_cast<std::size_t>(locale)];
}

} // namespace

QString languageCode(AppLocale locale) {
    return QString::fromLatin1(codesOf(locale).language);
}

std::optional<QString> scriptCode(AppLocale locale) {
    const char* script = codesOf(locale).script;
    if (script == nullptr)
        return std::nullopt;
    return QString::fromLatin1(script);
}

std::optional<QString> countryCode(AppLocale) {
    return std::nullopt;
}

QString localeTag(AppLocale locale) {
    QString tag = languageCode(locale);
    if (const std::optional<QString> script = scriptCode(locale))
        tag += QLatin1Char('-') + *script;
    if (const std::optional<QString> country = countryCode(locale))
        tag += QLatin1Char('-') + *country;
    return tag;
}

QString appLocaleText(AppLocale locale) {
    return QStringLiteral("AppLocale.") + QString::fromLatin1(codesOf(locale).valueName);
}

// Case and separator count: "zh-Hant" is found, "zh_Hant" is not.
std::optional<AppLocale> appLocaleFromTag(const QString& tag) {
    for (const AppLocale locale : allAppLocales) {
        if (localeTag(locale) == tag)
            return locale;
    }
    return std::nullopt;
}

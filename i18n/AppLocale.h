#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The program's 22 interface languages, in list order: the order of the language list and of every walk
// over all locales.
enum class AppLocale {
    En,
    Ar,
    Cs,
    De,
    El,
    Es,
    Fi,
    Fr,
    Id,
    It,
    Ja,
    Ko,
    Nl,
    Pl,
    Pt,
    Ro,
    Ru,
    Sv,
    Tr,
    Uk,
    ZhHans,
    ZhHant
};

inline constexpr int appLocaleCount = 22;

// English is the base: the fallback of every resolution and of every text lookup.
inline constexpr AppLocale baseAppLocale = AppLocale::En;

inline constexpr std::array<AppLocale, appLocaleCount> allAppLocales{
    AppLocale::En, AppLocale::Ar, AppLocale::Cs,     AppLocale::De,    AppLocale::El, AppLocale::Es,
    AppLocale::Fi, AppLocale::Fr, AppLocale::Id,     AppLocale::It,    AppLocale::Ja, AppLocale::Ko,
    AppLocale::Nl, AppLocale::Pl, AppLocale::Pt,     AppLocale::Ro,    AppLocale::Ru, AppLocale::Sv,
    AppLocale::Tr, AppLocale::Uk, AppLocale::ZhHans, AppLocale::ZhHant};

// "en", "ar", ... "zh" for both Chinese locales.
QString languageCode(AppLocale locale);
// "Hans" or "Hant" for the two Chinese locales, none for every other.
std::optional<QString> scriptCode(AppLocale locale);
// No locale of the program carries a country.
std::optional<QString> countryCode(AppLocale locale);

// Language, script and country joined by "-": "en", "de", "zh-Hans", "zh-Hant". The stored form of the
// language setting and the stem of the catalog file names.
QString localeTag(AppLocale locale);
// "AppLocale.en", "AppLocale.zhHans".
QString appLocaleText(AppLocale locale);

// The locale whose tag equals `tag` exactly.
std::optional<AppLocale> appLocaleFromTag(const QString& tag);

// The best-scoring locale for a request: language equal 4, raised to 7 when the script is given and
// equal; plus 2 for an equal country; plus 1 when script and country both equal (absent equals absent).
// The first highest score wins; below 2 the result is English.
AppLocale resolveLocale(const QString& language, const std::optional<QString>& script,
                        const std::optional<QString>& country);
// A tag of the form language[-_]Script[-_]COUNTRY (lower-case language of two or three letters, a script of
// four letters, a country of two upper-case letters or three digits), resolved by resolveLocale; any other
// text gives English.
AppLocale parseLocaleTag(const QString& tag);
// The same resolution, but none where parseLocaleTag falls back to English: a malformed tag, or a best
// score below 2.
std::optional<AppLocale> matchLocaleTag(const QString& tag);
// The first of the system's preferred languages that resolves to a locale other than English; an English
// entry ends the search with English, and so does the end of the list. A Chinese entry without a script
// whose region is TW, HK or MO resolves to Traditional Chinese: the system does not name the script there.
AppLocale resolveSystemLocales(const QStringList& systemLocales);
// The system's preferred languages, most preferred first (on Linux from LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG).
QStringList systemPreferredLocales();

// The locale's name in its own language, from its catalog once that is loaded, "" before.
QString localeNativeName(AppLocale locale);

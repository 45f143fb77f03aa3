#pragma once

#include <QString>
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

#pragma once

#include "core/locale/AppLocale.h"

#include <array>
#include <qcoro/qcorotask.h>

class LocaleSettings;

// The locales whose catalogs use genericPluralRule, in list order: all but en, cs, de, es, fr, it, ru and
// sv, which keep the built-in rule of their language.
inline constexpr std::array<AppLocale, 14> genericPluralRuleLocales{
    AppLocale::Ar, AppLocale::El, AppLocale::Fi,     AppLocale::Id,    AppLocale::Ja,
    AppLocale::Ko, AppLocale::Nl, AppLocale::Pl,     AppLocale::Pt,    AppLocale::Ro,
    AppLocale::Tr, AppLocale::Uk, AppLocale::ZhHans, AppLocale::ZhHant};

// Installs genericPluralRule for each of those locales, one after the other; the first failure ends it.
QCoro::Task<> installGenericPluralRules(LocaleSettings& settings);

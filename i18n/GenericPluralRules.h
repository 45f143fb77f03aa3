#pragma once

#include "core/locale/AppLocale.h"

#include <array>
#include <qcoro/qcorotask.h>

class LocaleSettings;

// The locales whose catalogs use genericPluralRule, in list order: all but en, ar, cs, de, es, fr, it, pl,
// ro, ru, sv and uk, which keep the built-in rule of their language. Arabic, Polish, Romanian and Ukrainian
// need theirs: their two, few and many forms, which the generic rule never picks, are the grammatical ones
// for most counts (Romanian's other form reads right only from 20 on).
inline constexpr std::array<AppLocale, 10> genericPluralRuleLocales{
    AppLocale::El, AppLocale::Fi, AppLocale::Id, AppLocale::Ja,     AppLocale::Ko,
    AppLocale::Nl, AppLocale::Pt, AppLocale::Tr, AppLocale::ZhHans, AppLocale::ZhHant};

// Installs genericPluralRule for each of those locales, one after the other; the first failure ends it.
QCoro::Task<> installGenericPluralRules(LocaleSettings& settings);

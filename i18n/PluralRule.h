#pragma once

#include "core/locale/AppLocale.h"
#include "i18n/PluralForms.h"

#include <QString>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

// Picks the text of one form of a counted text for a count. A rule is a stateless value, so a plain
// function serves, and two rules compare equal when they are the same function.
using PluralRule = QString (*)(qint64 count, const PluralForms& forms);

// 0 picks zero, 1 picks one, every other count picks other; a form not supplied falls back to other,
// and a missing other to the count's digits.
QString genericPluralRule(qint64 count, const PluralForms& forms);

// The built-in rule of "ar", "cs", "de", "en", "es", "fr", "it", "pl", "ro", "ru", "sv" or "uk"; for any
// other code one warning line naming it, and genericPluralRule.
PluralRule cardinalResolverFor(const QString& languageCode);

// Rebuilds the locale's catalog with `rule` (loading it first when needed) and puts it in place of the
// present one; the next text lookup uses it.
QCoro::Task<> installPluralRule(AppLocale locale, PluralRule rule);

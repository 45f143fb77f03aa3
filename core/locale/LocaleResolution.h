#pragma once

#include "core/locale/AppLocale.h"

#include <QString>
#include <QStringList>
#include <optional>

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

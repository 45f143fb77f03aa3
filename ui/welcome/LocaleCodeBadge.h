#pragma once

#include "core/locale/AppLocale.h"

#include <QString>

// The code a language's badge shows: its language code in upper case ("EN", "AR"), "ZH" for both
// Chinese variants.
QString localeCodeBadgeText(AppLocale locale);
// The badge's font size: larger for a one-letter code.
double localeCodeBadgeFontSize(const QString& code);

/*
 * Derives a badge's text from its language and its font size from the text's length.
 */
#include "ui/welcome/LocaleCodeBadge.h"

QString localeCodeBadgeText(AppLocale locale) {
    return languageCode(locale).toUpper();
}

double localeCodeBadgeFontSize(const QString& code) {
    return code.size() <= 1 ? 17.92 : 12.8;
}

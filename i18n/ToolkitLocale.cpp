/*
 * Turns the program's language codes into QLocale values by way of Qt's code tables; a language
 * without a script code leaves the script open.
 */
#include "i18n/ToolkitLocale.h"

QLocale toolkitLocale(AppLocale locale) {
    const std::optional<QString> script = scriptCode(locale);
    return QLocale(QLocale::codeToLanguage(languageCode(locale)),
                   script ? QLocale::codeToScript(*script) : QLocale::AnyScript, QLocale::AnyTerritory);
}

QList<QLocale> supportedToolkitLocales() {
    QList<QLocale> locales;
    for (const AppLocale locale : allAppLocales)
        locales.append(toolkitLocale(locale));
    return locales;
}

#pragma once

#include "core/locale/AppLocale.h"
#include "i18n/TextCatalog.h"

#include <qcoro/qcorotask.h>

// The texts of the language in force (English while its catalog is not loaded); never absent. Read them
// when they are needed, and again after LocaleSettings::catalogChanged.
TextCatalog currentTexts();
// The locale in force: the selected one, English before any selection.
AppLocale currentLocale();
// The locale's name in its own language, from its catalog once that is loaded, "" before.
QString localeNativeName(AppLocale locale);

// The registry operations of localeSettings(), for callers that need no more of it.
QCoro::Task<> ensureTextCatalog(AppLocale locale);
QCoro::Task<> loadAllTextCatalogs();

#pragma once

#include "core/locale/AppLocale.h"

#include <QList>
#include <QLocale>

// The locale that the toolkit's own labels and formats follow for an interface language: its language and
// script, no country.
QLocale toolkitLocale(AppLocale locale);
// The 22 interface languages as toolkit locales, in list order.
QList<QLocale> supportedToolkitLocales();

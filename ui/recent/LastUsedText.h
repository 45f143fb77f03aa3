#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// When an album was last used, as its card says it: the time of day alone when that was `today` (both
// in local time), else the date, a space and the time, in the locale's numeric forms.
QString lastUsedText(const QDateTime& moment, const QDate& today, const QLocale& locale);

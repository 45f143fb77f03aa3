#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A moment as the locale writes it compactly: its numeric date, " • ", and its hour and minute on the
// locale's 12- or 24-hour clock, in local time.
QString dateTimeText(const QDateTime& moment, const QLocale& locale);
// The two halves of it: the numeric date, and the hour and minute.
QString numericDateText(const QDateTime& moment, const QLocale& locale);
QString timeOfDayText(const QDateTime& moment, const QLocale& locale);

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A moment as the locale writes it compactly: its numeric date, " • ", and its hour and minute on the
// locale's 12- or 24-hour clock, in local time.
QString dateTimeText(const QDateTime& moment, const QLocale& locale);

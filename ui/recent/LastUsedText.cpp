/*
 * Converts the moment to local time first, so that the comparison with today and the printed text
 * share one calendar day.
 */
#include "ui/recent/LastUsedText.h"

#include "ui/kit/DateTimeText.h"

QString lastUsedText(const QDateTime& moment, const QDate& today, const QLocale& locale) {
    const QDateTime local = moment.toLocalTime();
    const QString time = timeOfDayText(local, locale);
    if (local.date() == today)
        return time;
    return numericDateText(local, locale) + QLatin1Char(' ') + time;
}

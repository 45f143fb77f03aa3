#include "ui/kit/DateTimeText.h"

#include <map>
#include <memory>
#include <string>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <utility>

namespace {

// The locale's own pattern for a skeleton ("yMd": numeric day, month and year; "jm": hour and minute on
// the locale's clock). QLocale's short format is not numeric everywhere and gives en_US a 2-digit year.
// Each format is made once per locale and thread: making one reads the locale's data, which takes far
// longer than formatting, and a page may format a date for each of hundreds of rows.
QString formatWithSkeleton(const QDateTime& moment, const icu::Locale& locale, const char* skeleton) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>>
        formats;
    std::unique_ptr<icu::SimpleDateFormat>& format = formats[{locale.getName(), skeleton}];
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status))
            return {};
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
        if (U_FAILURE(status))
            return {};
        auto made = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status))
            return {};
        format = std::move(made);
    }
    // ICU's default zone is the system's, as is QDateTime's local time.
    icu::UnicodeString text;
    format->format(UDate(moment.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString dateTimeText(const QDateTime& moment, const QLocale& locale) {
    const icu::Locale icuLocale(locale.bcp47Name().toStdString().c_str());
    const QString date = formatWithSkeleton(moment, icuLocale, "yMd");
    const QString time = formatWithSkeleton(moment, icuLocale, "jm");
    if (date.isEmpty() || time.isEmpty())
        return locale.toString(moment.toLocalTime(), QLocale::ShortFormat);
    return date + QStringLiteral(" • ") + time;
}

QString numericDateText(const QDateTime& moment, const QLocale& locale) {
    const QString date =
        formatWithSkeleton(moment, icu::Locale(locale.bcp47Name().toStdString().c_str()), "yMd");
    return date.isEmpty() ? locale.toString(moment.toLocalTime().date(), QLocale::ShortFormat) : date;
}

QString timeOfDayText(const QDateTime& moment, const QLocale& locale) {
    const QString time =
        formatWithSkeleton(moment, icu::Locale(locale.bcp47Name().toStdString().c_str()), "jm");
    return time.isEmpty() ? locale.toString(moment.toLocalTime().time(), QLocale::ShortFormat) : time;
}

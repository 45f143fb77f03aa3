#include "ui/kit/DateTimeText.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

namespace {

// The locale's own pattern for a skeleton ("yMd": numeric day, month and year; "jm": hour and minute on
// the locale's clock). QLocale's short format is not numeric everywhere and gives en_US a 2-digit year.
QString formatWithSkeleton(const QDateTime& moment, const icu::Locale& locale, const char* skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return {};
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return {};
    // ICU's default zone is the system's, as is QDateTime's local time.
    icu::UnicodeString text;
    format.format(UDate(moment.toMSecsSinceEpoch()), text);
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

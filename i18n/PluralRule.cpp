#include "i18n/PluralRule.h"

#include "core/logging/Logger.h"

namespace {

// The remainder that is never negative, as the rules count it.
qint64 euclideanModulo(qint64 value, qint64 divisor) {
    const qint64 remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

QString otherForm(const PluralForms& forms) {
    return forms.other.value_or(QString());
}

QString pick(const std::optional<QString>& form, const PluralForms& forms) {
    return form ? *form : otherForm(forms);
}

// en, de, es, it.
QString germanicPluralRule(qint64 count, const PluralForms& forms) {
    if (count == 0)
        return pick(forms.zero, forms);
    if (count == 1)
        return pick(forms.one, forms);
    return otherForm(forms);
}

QString swedishPluralRule(qint64 count, const PluralForms& forms) {
    if (count == 0)
        return pick(forms.zero, forms);
    if (count == 1 || count == -1)
        return pick(forms.one, forms);
    return otherForm(forms);
}

QString czechPluralRule(qint64 count, const PluralForms& forms) {
    if (count == 0)
        return pick(forms.zero, forms);
    if (count == 1)
        return pick(forms.one, forms);
    if (count >= 2 && count <= 4)
        return pick(forms.few, forms);
    return otherForm(forms);
}

QString frenchPluralRule(qint64 count, const PluralForms& forms) {
    if (count == 0)
        return forms.zero ? *forms.zero : pick(forms.one, forms);
    if (count == 1)
        return pick(forms.one, forms);
    if (count % 1000000 == 0)
        return pick(forms.many, forms);
    return otherForm(forms);
}

QString russianPluralRule(qint64 count, const PluralForms& forms) {
    if (count == 0)
        return pick(forms.zero, forms);
    const qint64 lastDigit = euclideanModulo(count, 10);
    const qint64 lastTwoDigits = euclideanModulo(count, 100);
    if (lastDigit == 1 && lastTwoDigits != 11)
        return pick(forms.one, forms);
    if (lastDigit >= 2 && lastDigit <= 4 && !(lastTwoDigits >= 12 && lastTwoDigits <= 14))
        return pick(forms.few, forms);
    if (lastDigit == 0 || lastDigit >= 5 || (lastTwoDigits >= 11 && lastTwoDigits <= 14))
        return pick(forms.many, forms);
    return otherForm(forms);
}

// The last digit and the last two digits of the count's absolute value, which the CLDR rules below test.
struct TrailingDigits {
    qint64 lastDigit;
    qint64 lastTwoDigits;
};

TrailingDigits trailingDigitsOf(qint64 count) {
    // The remainder of the count itself, then its magnitude: no absolute value of the most negative count.
    return {qAbs(count % 10), qAbs(count % 100)};
}

bool isOneOrMinusOne(qint64 count) {
    return count == 1 || count == -1;
}

// Arabic, CLDR's cardinal rule for whole numbers: 100 to 102 and their like take other.
QString arabicPluralRule(qint64 count, const PluralForms& forms) {
    const TrailingDigits digits = trailingDigitsOf(count);
    if (count == 0)
        return pick(forms.zero, forms);
    if (isOneOrMinusOne(count))
        return pick(forms.one, forms);
    if (count == 2 || count == -2)
        return pick(forms.two, forms);
    if (digits.lastTwoDigits >= 3 && digits.lastTwoDigits <= 10)
        return pick(forms.few, forms);
    if (digits.lastTwoDigits >= 11)
        return pick(forms.many, forms);
    return otherForm(forms);
}

// Polish, CLDR's cardinal rule for whole numbers: every count that takes neither one nor few takes many,
// so other, which CLDR keeps for fractions, is only the fallback.
QString polishPluralRule(qint64 count, const PluralForms& forms) {
    const TrailingDigits digits = trailingDigitsOf(count);
    if (isOneOrMinusOne(count))
        return pick(forms.one, forms);
    if (digits.lastDigit >= 2 && digits.lastDigit <= 4 &&
        !(digits.lastTwoDigits >= 12 && digits.lastTwoDigits <= 14))
        return pick(forms.few, forms);
    return pick(forms.many, forms);
}

// Ukrainian, CLDR's cardinal rule for whole numbers: as Polish, but 21, 31, 101 and their like take one.
QString ukrainianPluralRule(qint64 count, const PluralForms& forms) {
    const TrailingDigits digits = trailingDigitsOf(count);
    if (digits.lastDigit == 1 && digits.lastTwoDigits != 11)
        return pick(forms.one, forms);
    if (digits.lastDigit >= 2 && digits.lastDigit <= 4 &&
        !(digits.lastTwoDigits >= 12 && digits.lastTwoDigits <= 14))
        return pick(forms.few, forms);
    return pick(forms.many, forms);
}

// Romanian, CLDR's cardinal rule for whole numbers: 0, 2 to 19 and 1 to 19 past every hundred take few,
// since "de" joins the count and the noun only from 20 on.
QString romanianPluralRule(qint64 count, const PluralForms& forms) {
    const TrailingDigits digits = trailingDigitsOf(count);
    if (isOneOrMinusOne(count))
        return pick(forms.one, forms);
    if (count == 0 || (digits.lastTwoDigits >= 1 && digits.lastTwoDigits <= 19))
        return pick(forms.few, forms);
    return otherForm(forms);
}

} // namespace

QString genericPluralRule(qint64 count, const PluralForms& forms) {
    std::optional<QString> picked;
    if (count == 0)
        picked = forms.zero ? forms.zero : forms.other;
    else if (count == 1)
        picked = forms.one ? forms.one : forms.other;
    else
        picked = forms.other;
    return picked ? *picked : QString::number(count);
}

PluralRule cardinalResolverFor(const QString& languageCode) {
    if (languageCode == QLatin1String("en") || languageCode == QLatin1String("de") ||
        languageCode == QLatin1String("es") || languageCode == QLatin1String("it"))
        return &germanicPluralRule;
    if (languageCode == QLatin1String("sv"))
        return &swedishPluralRule;
    if (languageCode == QLatin1String("cs"))
        return &czechPluralRule;
    if (languageCode == QLatin1String("fr"))
        return &frenchPluralRule;
    if (languageCode == QLatin1String("ru"))
        return &russianPluralRule;
    if (languageCode == QLatin1String("ar"))
        return &arabicPluralRule;
    if (languageCode == QLatin1String("pl"))
        return &polishPluralRule;
    if (languageCode == QLatin1String("ro"))
        return &romanianPluralRule;
    if (languageCode == QLatin1String("uk"))
        return &ukrainianPluralRule;
    Logger(QStringLiteral("Texts"))
        .warning(
            QStringLiteral("No built-in plural rule for \"%1\"; using the generic rule").arg(languageCode));
    return &genericPluralRule;
}

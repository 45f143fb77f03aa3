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
    Logger(QStringLiteral("Texts"))
        .warning(
            QStringLiteral("No built-in plural rule for \"%1\"; using the generic rule").arg(languageCode));
    return &genericPluralRule;
}

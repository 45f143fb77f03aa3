/*
 * Turns the compile-time table settingsFields into a run-time list whose rows can be looked up by
 * key. For each row qmlFieldOfRow makes a reader and a writer; the overloads of toQml and fromQml,
 * picked by the type of the row's rule, convert the value. A writer calls the notifier only after
 * fromQml has accepted the QVariant, so a value of the wrong kind starts no store. The list is
 * built once and is never changed, so a pointer to one of its rows stays valid while the program
 * runs.
 */
#include "ui/settings/QmlSettingField.h"

#include "core/settings/SettingsFields.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/kit/QmlWholeNumber.h"

#include <QColor>
#include <QList>
#include <utility>

namespace {

// QML's undefined arrives as an invalid QVariant and its null as one holding nullptr; both count
// as no value.
bool isNull(const QVariant& value) {
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

// A QVariant holding nullptr reaches QML as null, whereas a default QVariant would read as
// undefined.
QVariant nullValue() {
    return QVariant::fromValue(nullptr);
}

// The exact type is tested because toString() would also convert numbers and flags: 5 is refused,
// not read as "5".
std::optional<QString> text(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A value QML gave, in the field's type, or refused. Not an optional of an optional field's value, whose
// nesting GCC 12 reads as possibly uninitialised.
template <class Value> struct Accepted {
    // False by default, so a result made with empty braces means refused, and its `value` carries
    // no meaning.
    bool accepted = false;
    Value value{};
};

template <class Value> Accepted<Value> accept(Value value) {
    return {true, std::move(value)};
}

template <class Value> Accepted<Value> acceptIf(const std::optional<Value>& value) {
    return value ? accept(*value) : Accepted<Value>{};
}

// An empty input means here that the conversion failed, not that the setting is absent, so it is
// refused instead of being passed on as an accepted empty value.
template <class Value> Accepted<std::optional<Value>> acceptSome(const std::optional<Value>& value) {
    return value ? accept(std::optional<Value>(*value)) : Accepted<std::optional<Value>>{};
}

QVariant toQml(const TextRule&, const QString& value) {
    return value;
}
Accepted<QString> fromQml(const TextRule&, const QVariant& value) {
    return acceptIf(text(value));
}

QVariant toQml(const BoolRule&, bool value) {
    return value;
}
Accepted<bool> fromQml(const BoolRule&, const QVariant& value) {
    return value.typeId() == QMetaType::Bool ? accept(value.toBool()) : Accepted<bool>{};
}

QVariant toQml(const IntRule&, int value) {
    return value;
}
Accepted<int> fromQml(const IntRule&, const QVariant& value) {
    return acceptIf(qmlWholeNumber(value));
}

QVariant toQml(const OptionalIntRule&, std::optional<int> value) {
    return value ? QVariant(*value) : nullValue();
}
Accepted<std::optional<int>> fromQml(const OptionalIntRule&, const QVariant& value) {
    // There are three outcomes: null is accepted as no value, a whole number is accepted as that
    // number, and anything else is refused.
    return isNull(value) ? accept(std::optional<int>()) : acceptSome(qmlWholeNumber(value));
}

QVariant toQml(const OptionalTextRule&, const std::optional<QString>& value) {
    return value ? QVariant(*value) : nullValue();
}
Accepted<std::optional<QString>> fromQml(const OptionalTextRule&, const QVariant& value) {
    return isNull(value) ? accept(std::optional<QString>()) : acceptSome(text(value));
}

template <class Enum> QVariant toQml(const EnumRule<Enum>& rule, Enum value) {
    return rule.nameOf(value);
}
template <class Enum> Accepted<Enum> fromQml(const EnumRule<Enum>& rule, const QVariant& value) {
    const std::optional<QString> name = text(value);
    // Refused both when the value is no string and when the rule finds no enumeration value for
    // the name.
    return name ? acceptIf(rule.fromName(*name)) : Accepted<Enum>{};
}

QVariant toQml(const ColorRule&, std::optional<QRgb> value) {
    return value ? QVariant(QColor::fromRgba(*value)) : nullValue();
}
Accepted<std::optional<QRgb>> fromQml(const ColorRule&, const QVariant& value) {
    if (isNull(value))
        return accept(std::optional<QRgb>());
    // A colour written as a string, such as "red", is refused; it has to arrive as a QColor.
    if (value.typeId() != QMetaType::QColor)
        return {};
    return accept(std::optional<QRgb>(value.value<QColor>().rgba()));
}

QVariant toQml(const LocaleRule&, std::optional<AppLocale> value) {
    return value ? QVariant(localeTag(*value)) : nullValue();
}
Accepted<std::optional<AppLocale>> fromQml(const LocaleRule&, const QVariant& value) {
    if (isNull(value))
        return accept(std::optional<AppLocale>());
    const std::optional<QString> tag = text(value);
    // A tag without a matching locale is refused. Accepting it as an empty value would clear the
    // stored language because of a typing error.
    return tag ? acceptSome(appLocaleFromTag(*tag)) : Accepted<std::optional<AppLocale>>{};
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// QmlSettingField. They find their row through Index, a template argument, so each row gets its
// own pair of functions.
template <std::size_t Index> QmlSettingField qmlFieldOfRow() {
    return {
        std::get<Index>(settingsFields).storeKey(),
        [](const SettingsState& state) {
            constexpr const auto& row = std::get<Index>(settingsFields);
            return toQml(row.rule, state.*row.member);
        },
        [](SettingsNotifier& settings, const QVariant& value) -> std::optional<QCoro::Task<>> {
            constexpr const auto& row = std::get<Index>(settingsFields);
            auto typed = fromQml(row.rule, value);
            if (!typed.accepted)
                return std::nullopt;
            return settings.set<row.member>(std::move(typed.value));
        },
    };
}

const QList<QmlSettingField>& qmlSettingFields() {
    // The pack expands to qmlFieldOfRow<0>(), qmlFieldOfRow<1>() and so on, in the table's order;
    // the static runs this once, at the first lookup.
    static const QList<QmlSettingField> fields = []<std::size_t... Index>(std::index_sequence<Index...>) {
        return QList<QmlSettingField>{qmlFieldOfRow<Index>()...};
    }
    (std::make_index_sequence<settings_detail::fieldCount>());
    return fields;
}

} // namespace

const QmlSettingField* qmlSettingField(const QString& key) {
    for (const QmlSettingField& field : qmlSettingFields()) {
        if (field.key == key)
            return &field;
    }
    return nullptr;
}

/*
 * Fills and prints the settings record by walking its field rows, so defaults and text form follow
 * one order. An int or bool without a row would stay uninitialized after construction.
 */
#include "core/settings/SettingsState.h"

#include "core/settings/SettingsFields.h"

SettingsState::SettingsState() {
    forEachSettingsField([this](const auto& field) { this->*field.member = field.rule.whenAbsent(); });
}

QString SettingsState::toString() const {
    return QStringLiteral("SettingsState(") + fieldTexts().join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList SettingsState::fieldTexts() const {
    QStringList fields;
    forEachSettingsField([this, &fields](const auto& field) {
        fields.append(QString::fromLatin1(field.name) + QStringLiteral(": ") +
                      field.rule.text(this->*field.member));
    });
    return fields;
}

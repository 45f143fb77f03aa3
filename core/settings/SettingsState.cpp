#include "core/settings/SettingsState.h"

#include "core/settings/SettingsFields.h"

#include <QStringList>

SettingsState::SettingsState() {
    forEachSettingsField([this](const auto& field) { this->*field.member = field.rule.whenAbsent(); });
}

QString SettingsState::toString() const {
    QStringList fields;
    forEachSettingsField([this, &fields](const auto& field) {
        fields.append(QString::fromLatin1(field.name) + QStringLiteral(": ") +
                      field.rule.text(this->*field.member));
    });
    return QStringLiteral("SettingsState(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <variant>

// The four kinds of value the preference store keeps.
using PreferenceValue = std::variant<bool, qint64, QString, QStringList>;

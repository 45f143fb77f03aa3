#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

class SettingsNotifier;
struct SettingsState;

// One row of the settings table in the form QML reads and writes: a flag as a bool, a number as an int,
// a text as a string, an enumeration by its value's name ("dark"), the language by its locale tag, the
// accent colour as a color, and an absent optional value as null.
struct QmlSettingField {
    // The row's key in the preference store, "slideshow_autoplay".
    QString key;
    QVariant (*read)(const SettingsState& state);
    // Starts the notifier's setter of the row, which holds the value to the row's limit; none, and nothing
    // stored, when `value` is not of the row's kind.
    std::optional<QCoro::Task<>> (*write)(SettingsNotifier& settings, const QVariant& value);
};

// The row with `key`, none for a key no row has.
const QmlSettingField* qmlSettingField(const QString& key);

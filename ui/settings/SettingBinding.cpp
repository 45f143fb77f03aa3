/*
 * Caches one setting's value for a view and passes the view's writes to the notifier. The settings
 * and the key may be set in either order: both setters end in `follow`, which reads the setting
 * once both are there and signals only when the cached value changes.
 */
#include "ui/settings/SettingBinding.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/settings/QmlSettingField.h"
#include "ui/settings/SettingsAccess.h"

#include <QtQml/qqmlinfo.h>

SettingBinding::SettingBinding(QObject* parent)
    : QObject(parent) {}

void SettingBinding::setSettings(SettingsAccess* settings) {
    if (settings == access_)
        return;
    access_ = settings;
    settings_ = settings ? settings->settings() : nullptr;
    // Does nothing on the first call, when no connection exists yet. Later it stops a binding that
    // was moved to other settings from following the old notifier.
    disconnect(following_);
    if (settings_)
        following_ = connect(settings_.get(), &Notifier::changed, this, &SettingBinding::follow);
    emit settingsChanged();
    follow();
}

void SettingBinding::setKey(const QString& key) {
    if (key == key_)
        return;
    key_ = key;
    field_ = qmlSettingField(key);
    if (!field_ && !key.isEmpty())
        qmlWarning(this) << "No setting has the key \"" << key << "\"";
    emit keyChanged();
    follow();
}

void SettingBinding::follow() {
    const QVariant now = field_ && settings_ ? field_->read(settings_->state()) : QVariant();
    // The types are compared as well, because QVariant can find values of different types equal,
    // such as the int 1 and the double 1.0.
    if (now == shown_ && now.typeId() == shown_.typeId())
        return;
    shown_ = now;
    emit valueChanged();
}

void SettingBinding::setValue(const QVariant& value) {
    if (!field_) {
        qmlWarning(this) << "No setting has the key \"" << key_ << "\" to store " << value;
        return;
    }
    if (!settings_) {
        qmlWarning(this) << "The setting \"" << key_ << "\" has no settings to be stored in";
        return;
    }
    // A refused value comes back as none before the notifier is called, so the stored setting and
    // the cached value stay as they are.
    std::optional<QCoro::Task<>> storing = field_->write(*settings_, value);
    if (!storing) {
        qmlWarning(this) << "The setting \"" << key_ << "\" cannot hold " << value;
        return;
    }
    // The notifier publishes before it stores, so the kept value is shown by now.
    runGuarded(std::move(*storing), Logger(QStringLiteral("Settings")),
               QStringLiteral("Could not store the setting \"%1\"").arg(key_));
    // A view that wrote a value the setting's limit changed reads the kept one again.
    if (value != shown_)
        emit valueChanged();
}

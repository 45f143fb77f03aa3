#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class SettingsAccess;
class SettingsNotifier;
struct QmlSettingField;

// One setting as a view binds it, named by its key in the preference store:
//     SettingBinding { settings: page.controller.settings; key: "slideshow_autoplay" }
// `value` is the setting in the form QmlSettingField describes and follows every change, wherever it
// was made. Writing `value` stores it through the notifier, held to the setting's limit (an interval of
// 100 seconds becomes 60); a value of the wrong kind is refused with a QML warning, as is an unknown key,
// whose value stays undefined. An empty key binds nothing yet.
class SettingBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingsAccess* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit SettingBinding(QObject* parent = nullptr);

    SettingsAccess* settings() const { return access_; }
    void setSettings(SettingsAccess* settings);
    QString key() const { return key_; }
    void setKey(const QString& key);
    QVariant value() const { return shown_; }
    void setValue(const QVariant& value);

signals:
    void settingsChanged();
    void keyChanged();
    void valueChanged();

private:
    void follow();

    QPointer<SettingsAccess> access_;
    // Kept, so that the setting can be read and written as long as the binding lives.
    std::shared_ptr<SettingsNotifier> settings_;
    QMetaObject::Connection following_;
    QString key_;
    const QmlSettingField* field_ = nullptr;
    QVariant shown_;
};

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class SettingsNotifier;

// The settings notifier as a page hands it to its views, for their SettingBinding objects.
class SettingsAccess : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page's controller hands out its settings")
public:
    struct Dependencies {
        // What the bindings read, follow and write.
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit SettingsAccess(Dependencies dependencies, QObject* parent = nullptr);

    const std::shared_ptr<SettingsNotifier>& settings() const { return dependencies_.settings; }

private:
    Dependencies dependencies_;
};

#pragma once

#include "ui/settings/SettingsAccess.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <memory>

class SettingsNotifier;

// The quick options sheet of the show tab: three slideshow settings as switches, each bound through a
// SettingBinding over `settings`.
class QuickOptionsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start screen makes the quick options' controller")
    Q_PROPERTY(SettingsAccess* settings READ settings CONSTANT)
public:
    struct Dependencies {
        // Where the three switches are stored.
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit QuickOptionsController(Dependencies dependencies, QObject* parent = nullptr);

    SettingsAccess* settings() { return &settings_; }

private:
    SettingsAccess settings_;
};

#pragma once

#include "ui/settings/AboutTabController.h"
#include "ui/settings/SettingsTabController.h"
#include "ui/tabs/HomeTab.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <memory>

// The settings and about tabs: the ones the home page's tab area shows for its whole life, and a fresh
// one for each time the compact layout pushes either as a page of its own.
class SettingsScreens : public QObject {
    Q_OBJECT
    Q_PROPERTY(SettingsTabController* settingsTab READ settingsTab CONSTANT)
    Q_PROPERTY(AboutTabController* aboutTab READ aboutTab CONSTANT)
public:
    struct Dependencies {
        SettingsTabController::Dependencies settingsTab;
        AboutTabController::Dependencies aboutTab;
    };

    explicit SettingsScreens(Dependencies dependencies, QObject* parent = nullptr);

    SettingsTabController* settingsTab() { return &settingsTab_; }
    AboutTabController* aboutTab() { return &aboutTab_; }

    // The controller of a pushed settings or about page; none for the other tabs.
    std::shared_ptr<QObject> makeStandalonePage(HomeTab tab) const;

private:
    Dependencies dependencies_;
    SettingsTabController settingsTab_;
    AboutTabController aboutTab_;
};

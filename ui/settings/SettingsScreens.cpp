/*
 * Sets up both tabs from the stored dependencies and makes separate controllers on request; for
 * other tabs the caller gets null.
 */
#include "ui/settings/SettingsScreens.h"

// The tabs are built from dependencies_, since the parameter has been moved from, so dependencies_
// has to be declared before them.
SettingsScreens::SettingsScreens(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , settingsTab_(dependencies_.settingsTab)
    , aboutTab_(dependencies_.aboutTab) {}

std::shared_ptr<QObject> SettingsScreens::makeStandalonePage(HomeTab tab) const {
    switch (tab) {
    case HomeTab::Settings:
        return std::make_shared<SettingsTabController>(dependencies_.settingsTab);
    case HomeTab::About:
        return std::make_shared<AboutTabController>(dependencies_.aboutTab);
    default:
        return nullptr;
    }
}

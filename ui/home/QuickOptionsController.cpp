/*
 * Hands the settings notifier on to the SettingsAccess that the sheet reads.
 */
#include "ui/home/QuickOptionsController.h"

QuickOptionsController::QuickOptionsController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , settings_({.settings = std::move(dependencies.settings)}) {}

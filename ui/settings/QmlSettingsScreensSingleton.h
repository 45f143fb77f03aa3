#pragma once

#include "ui/kit/QmlSingletonInstance.h"
#include "ui/settings/SettingsScreens.h"

#include <QtQml/qqml.h>

// The settings screens as QML's singleton SettingsScreensState.
struct QmlSettingsScreensSingleton : QmlSingletonInstance<SettingsScreens> {
    Q_GADGET
    QML_FOREIGN(SettingsScreens)
    QML_NAMED_ELEMENT(SettingsScreensState)
    QML_SINGLETON
};

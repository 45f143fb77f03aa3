#pragma once

#include "ui/home/StartScreenController.h"
#include "ui/kit/QmlSingletonInstance.h"

#include <QtQml/qqml.h>

// The start screen's controller as QML's singleton StartScreenState.
struct QmlStartScreenSingleton : QmlSingletonInstance<StartScreenController> {
    Q_GADGET
    QML_FOREIGN(StartScreenController)
    QML_NAMED_ELEMENT(StartScreenState)
    QML_SINGLETON
};

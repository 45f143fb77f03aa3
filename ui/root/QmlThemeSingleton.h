#pragma once

#include "ui/kit/QmlSingletonInstance.h"
#include "ui/root/AppTheme.h"

#include <QtQml/qqml.h>

// The theme as QML's singleton AppTheme.
struct QmlThemeSingleton : QmlSingletonInstance<AppTheme> {
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
};

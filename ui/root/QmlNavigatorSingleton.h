#pragma once

#include "ui/kit/QmlSingletonInstance.h"
#include "ui/root/QmlNavigatorView.h"

#include <QtQml/qqml.h>

// The navigator's view as QML's singleton Navigator.
struct QmlNavigatorSingleton : QmlSingletonInstance<QmlNavigatorView> {
    Q_GADGET
    QML_FOREIGN(QmlNavigatorView)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
};

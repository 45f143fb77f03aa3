#pragma once

#include "ui/home/StartScreenController.h"

#include <QJSEngine>
#include <QPointer>
#include <QtQml/qqml.h>

// The start screen's controller as QML's singleton StartScreenState. QML makes a singleton by asking its
// class; this one answers with the controller the root handed over before loading its view (one root
// view per process), which stays the root's to delete.
struct QmlStartScreenSingleton {
    Q_GADGET
    QML_FOREIGN(StartScreenController)
    QML_NAMED_ELEMENT(StartScreenState)
    QML_SINGLETON

public:
    static void setInstance(StartScreenController* controller) { instance_ = controller; }

    static StartScreenController* create(QQmlEngine*, QJSEngine*) {
        if (instance_)
            QJSEngine::setObjectOwnership(instance_, QJSEngine::CppOwnership);
        return instance_;
    }

private:
    static inline QPointer<StartScreenController> instance_;
};

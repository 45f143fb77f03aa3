#pragma once

#include "ui/root/QmlNavigatorView.h"

#include <QJSEngine>
#include <QPointer>
#include <QtQml/qqml.h>

// The navigator's view as QML's singleton Navigator. QML makes a singleton by asking its class; this one
// answers with the view the root handed over before loading its view (one root view per process), which
// stays the root's to delete.
struct QmlNavigatorSingleton {
    Q_GADGET
    QML_FOREIGN(QmlNavigatorView)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON

public:
    static void setInstance(QmlNavigatorView* view) { instance_ = view; }

    static QmlNavigatorView* create(QQmlEngine*, QJSEngine*) {
        if (instance_)
            QJSEngine::setObjectOwnership(instance_, QJSEngine::CppOwnership);
        return instance_;
    }

private:
    static inline QPointer<QmlNavigatorView> instance_;
};

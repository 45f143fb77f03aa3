#pragma once

#include "ui/root/AppTheme.h"

#include <QJSEngine>
#include <QPointer>
#include <QtQml/qqml.h>

// The theme as QML's singleton AppTheme. QML makes a singleton by asking its class; this one answers with
// the theme the root handed over before loading its view (one root view per process), which stays the
// root's to delete.
struct QmlThemeSingleton {
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON

public:
    static void setInstance(AppTheme* theme) { instance_ = theme; }

    static AppTheme* create(QQmlEngine*, QJSEngine*) {
        if (instance_)
            QJSEngine::setObjectOwnership(instance_, QJSEngine::CppOwnership);
        return instance_;
    }

private:
    static inline QPointer<AppTheme> instance_;
};

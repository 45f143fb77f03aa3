#pragma once

#include <QJSEngine>
#include <QPointer>

class QQmlEngine;

// What a QML singleton over one of our objects answers with. QML makes a singleton by asking its class
// for one; a shim derived from this answers with the object the root handed over before loading its
// view (one root view per process), which stays the root's to delete. The shim itself names the object's
// class (QML_FOREIGN) and the singleton's name in QML.
template <class Object> class QmlSingletonInstance {
public:
    static void setInstance(Object* object) { instance_ = object; }

    static Object* create(QQmlEngine*, QJSEngine*) {
        if (instance_)
            QJSEngine::setObjectOwnership(instance_, QJSEngine::CppOwnership);
        return instance_;
    }

private:
    static inline QPointer<Object> instance_;
};

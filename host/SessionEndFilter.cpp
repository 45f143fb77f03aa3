/*
 * Holds back a quit event sent to the application object and emits sessionEnding() instead; other
 * events pass.
 */
#include "host/SessionEndFilter.h"

#include <QCoreApplication>
#include <QEvent>

bool SessionEndFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
        return QObject::eventFilter(watched, event);
    emit sessionEnding();
    return true;
}

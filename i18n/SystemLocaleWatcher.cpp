/*
 * Folds LocaleChange events into one queued signal and lets every event pass on to its receiver.
 */
#include "i18n/SystemLocaleWatcher.h"

#include <QEvent>

SystemLocaleWatcher::SystemLocaleWatcher(QObject* parent)
    : QObject(parent) {}

bool SystemLocaleWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LocaleChange && !reportPending_) {
        reportPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the signal, so a change that arrives while slots run queues
                // another report.
                reportPending_ = false;
                Q_EMIT systemLocalesChanged();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

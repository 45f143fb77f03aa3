#pragma once

#include <QObject>

// Tells that the computer's connectivity may have changed (an address or a link came or went).
// Bursts are expected; the listener debounces them.
class ConnectivityWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

#pragma once

#include <QObject>

// The signal side of every notifier; StateNotifier<State> holds the record.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

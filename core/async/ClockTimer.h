#pragma once

#include <QObject>
#include <chrono>

// A single-shot timer made by a Clock, so that tests can step time instead of sleeping.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // (Re)starts the timer; an earlier start is forgotten.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

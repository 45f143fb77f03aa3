#pragma once

#include "network/mdns/DnsSdError.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

// One advertised service of the platform's DNS-SD service.
class DnsSdRegistration : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes once the service is registered, or when stop() came first; throws DnsSdError.
    virtual QCoro::Task<> start() = 0;
    // Withdraws the service; no signal follows.
    virtual void stop() = 0;
    // The name the service is registered under; it changes when a conflict forced another one.
    virtual QString name() const = 0;

signals:
    // Another service held the name; the registration goes on under `registeredName`.
    void nameConflict(const QString& registeredName);
    // The registration ended on its own.
    void failed(const DnsSdError& error);
};

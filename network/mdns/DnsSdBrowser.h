#pragma once

#include "network/mdns/DnsSdError.h"
#include "network/mdns/DnsSdService.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

// A browse of one service type on the platform's DNS-SD service. A service seen on several interfaces or
// protocols is reported once: found when its first instance appears, lost when its last one goes.
class DnsSdBrowser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes once browsing has begun; throws DnsSdError.
    virtual QCoro::Task<> start() = 0;
    // Ends browsing and any resolution still running; no signal follows.
    virtual void stop() = 0;
    // Asks for the addresses, port and TXT attributes of a found service; `resolved` or
    // `resolveFailed` follows. Throws DnsSdError when the request cannot be made.
    virtual QCoro::Task<> resolve(DnsSdService service) = 0;

signals:
    void found(const DnsSdService& service);
    void resolved(const DnsSdService& service);
    void resolveFailed(const QString& serviceName);
    void lost(const DnsSdService& service);
    void failed(const DnsSdError& error);
};

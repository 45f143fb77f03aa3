#pragma once

#include "network/mdns/DnsSdBrowser.h"
#include "network/mdns/DnsSdRegistration.h"
#include "network/mdns/DnsSdService.h"

#include <QObject>
#include <QString>
#include <memory>

// The platform's DNS-SD service: advertising and browsing, while its daemon is there.
class DnsSdBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the daemon can be used now; tries to reach it again when it was not.
    virtual bool ensureAvailable() = 0;
    // Why the daemon cannot be used, while it cannot.
    virtual QString unavailableReason() const = 0;

    virtual std::unique_ptr<DnsSdRegistration> createRegistration(const QString& name, const QString& type,
                                                                  int port, const TxtAttributes& txt) = 0;
    virtual std::unique_ptr<DnsSdBrowser> createBrowser(const QString& type) = 0;

signals:
    // The daemon came or went; emitted from the event loop, never from inside a call of this class.
    void availabilityChanged(bool available);
};

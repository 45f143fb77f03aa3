#pragma once

#include "network/records/Device.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// What DNS-SD advertising and browsing need of the rest of the program: this device's identity and
// name, its addresses, the in-app log, and the registry of nearby devices with its introduction.
class MdnsEnvironment {
public:
    virtual ~MdnsEnvironment() = default;

    virtual QString ownFingerprint() const = 0;
    // The device name setting as stored.
    virtual QString deviceName() const = 0;
    // This computer's private IPv4 addresses, best first.
    virtual QStringList localIps() const = 0;
    virtual void addLog(const QString& line) = 0;

    // The introduction to a peer; the peer's device, or none.
    virtual QCoro::Task<std::optional<Device>> hello(QString ip, int port,
                                                     std::optional<QString> expectedFingerprint) = 0;
    // The registry device with this fingerprint (letter case aside); none for an empty one.
    virtual std::optional<Device> findByFingerprint(const QString& fingerprint) const = 0;
    virtual void markMdnsPresence(const QString& fingerprint) = 0;
    virtual void onMdnsLost(const QString& fingerprint, const QString& ip, int port) = 0;
};

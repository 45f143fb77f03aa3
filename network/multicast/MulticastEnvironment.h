#pragma once

#include "network/records/Device.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// What announcements and the listener need of the rest of the program.
class MulticastEnvironment {
public:
    // The settings that announcements and the listener read each time.
    struct Settings {
        QString multicastGroup;
        std::optional<int> multicastPort;
        int port = 0;
        bool multicastScan = true;

        // The multicast port setting, or the server port setting when none is set.
        int effectivePort() const { return multicastPort.value_or(port); }
    };

    virtual ~MulticastEnvironment() = default;

    virtual QString ownFingerprint() const = 0;
    virtual Settings settings() const = 0;
    // The running server's port; none while the server is stopped.
    virtual std::optional<int> serverPort() const = 0;
    virtual bool discoverable() const = 0;
    virtual void addLog(const QString& line) = 0;

    virtual bool removeDevice(const QString& ip, const QString& fingerprint) = 0;
    virtual void markUdpPresence(const QString& fingerprint) = 0;
    virtual QCoro::Task<std::optional<Device>> hello(QString ip, int port, QString expectedFingerprint) = 0;
    // The registry's endpoint refresh, forced.
    virtual QCoro::Task<> refreshKnownEndpoints() = 0;
};

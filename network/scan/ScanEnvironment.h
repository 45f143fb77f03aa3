#pragma once

#include "network/favorites/FavoriteList.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// What the smart and quick scans need of the rest of the program.
class ScanEnvironment {
public:
    struct Settings {
        bool mdnsScan = true;
        bool multicastScan = true;
        bool fullNetScan = true;
        std::optional<QString> scanIpRange;
        int port = 0;
    };

    virtual ~ScanEnvironment() = default;

    virtual Settings settings() const = 0;
    virtual bool serverRunning() const = 0;
    // The addresses whose /24 subnets a sweep scans.
    virtual QStringList sweepAddresses() const = 0;
    virtual FavoriteList favorites() const = 0;
    virtual bool isDesktop() const = 0;
    virtual void addLog(const QString& line) = 0;

    virtual QCoro::Task<> startBrowse() = 0;
    // An announcement that runs on by itself; nothing while discovery is hidden.
    virtual void announce(bool force, bool burst) = 0;
};

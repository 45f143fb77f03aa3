#pragma once

#include "core/state/ProviderContainer.h"
#include "network/scan/ScanEnvironment.h"

// The scans' view of the running program, read from the state container at each call.
class ContainerScanEnvironment : public ScanEnvironment {
public:
    explicit ContainerScanEnvironment(ProviderContainer& container)
        : container_(container) {}

    Settings settings() const override;
    bool serverRunning() const override;
    QStringList sweepAddresses() const override;
    FavoriteList favorites() const override;
    bool isDesktop() const override;
    void addLog(const QString& line) override;
    QCoro::Task<> startBrowse() override;
    void announce(bool force, bool burst) override;

private:
    ProviderContainer& container_;
};

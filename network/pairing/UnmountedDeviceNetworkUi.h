#pragma once

#include "network/pairing/DeviceNetworkUi.h"

// The device network's view of the program while no page can be shown: the navigator counts as not
// mounted, so nothing asks the user and nothing is shown.
class UnmountedDeviceNetworkUi : public DeviceNetworkUi {
public:
    bool isNavigatorMounted() const override { return false; }
    void pushPairingRequestPage(const FavoriteDevice&, std::shared_ptr<PairResponseChannel>) override {}
    QCoro::Task<bool> confirm(QString) override { co_return false; }
    void showPairingOutcome(const PairingOutcome&) override {}
};

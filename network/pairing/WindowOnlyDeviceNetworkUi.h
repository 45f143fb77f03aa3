#pragma once

#include "network/pairing/DeviceNetworkUi.h"

// The device network's view of the program while no page can be shown: the navigator counts as not
// mounted, so nothing asks the user, and the window is brought forward through the host's window.
class WindowOnlyDeviceNetworkUi : public DeviceNetworkUi {
public:
    bool isNavigatorMounted() const override { return false; }
    void showAppWindow() override;
    void pushPairingRequestPage(const FavoriteDevice&) override {}
    QCoro::Task<bool> confirm(QString title) override;
    void showInfoSnackBar(const QString&) override {}
    void showErrorSnackBar(const QString&) override {}
};

#pragma once

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class DiscoveryHttpClient;
class PairingService;
class SettingsNotifier;

// What the address entry needs of the add-device dialog.
class AddDeviceDialogView {
public:
    virtual ~AddDeviceDialogView() = default;

    virtual bool isShown() const = 0;
    virtual void setBusy(bool busy) = 0;
    // No device answered at the address.
    virtual void showNotFound() = 0;
    virtual void close() = 0;
};

// The add-device dialog's manual entry: probes the typed address ("host" or "host:port"), telling the
// peer about this device as well, and pairs with the device that answers, after the user confirms.
class AddDeviceDialogActions {
public:
    struct Dependencies {
        // The configured server port, which an address without one is probed on.
        std::shared_ptr<SettingsNotifier> settings;
        // The probe that also tells the peer about this device.
        std::shared_ptr<DiscoveryHttpClient> client;
        // Pairs with the device that answers.
        std::shared_ptr<PairingService> pairing;
    };

    explicit AddDeviceDialogActions(Dependencies dependencies);

    QCoro::Task<> connect(std::weak_ptr<AddDeviceDialogView> dialog, QString text);

private:
    Dependencies dependencies_;
};

#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "network/pairing/AddDeviceDialogActions.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class DialogHost;
class SettingsNotifier;

// The look-up of a device by its address ("host" or "host:port"): busy while the device is asked who it
// is, failed when none answered. A device that answers is paired, after the user confirms, once the
// dialog has closed.
class ManualAddressDialogController : public QObject,
                                      public AddDeviceDialogView,
                                      public std::enable_shared_from_this<ManualAddressDialogController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each look-up dialog")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // "The port is optional. Default: …" with the port of the settings.
    Q_PROPERTY(QString portHint READ portHint NOTIFY portHintChanged)

public:
    struct Dependencies {
        // Where the dialog is shown, and closed from here once a device answered.
        std::shared_ptr<DialogHost> dialogs;
        // Asks the address and pairs with the device that answers.
        std::shared_ptr<AddDeviceDialogActions> lookUp;
        // The port an address without one is asked on.
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit ManualAddressDialogController(Dependencies dependencies, QObject* parent = nullptr);

    void setDialogId(int dialogId) { dialogId_ = dialogId; }

    bool busy() const { return busy_; }
    bool failed() const { return failed_; }
    QString portHint() const;

    // The field's text exactly as typed; nothing while a look-up runs.
    Q_INVOKABLE void submit(const QString& text);

    // AddDeviceDialogView: what the look-up tells the dialog.
    bool isShown() const override;
    void setBusy(bool busy) override;
    void showNotFound() override;
    void close() override;

signals:
    void changed();
    void portHintChanged();

private:
    Dependencies dependencies_;
    int dialogId_ = 0;
    bool busy_ = false;
    bool failed_ = false;
};

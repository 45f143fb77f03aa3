#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "network/records/Device.h"
#include "ui/devices/DeviceListModel.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class DialogHost;
class FavoriteDevicesNotifier;
class NearbyDevicesNotifier;
class ScanService;

// The add-device dialog: the nearby devices that are no favourite yet, live as discovery finds and
// loses them, and the way to a device by its address. A choice closes the dialog; whoever opened it
// reads the choice then.
class AddDeviceDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each add-device dialog")
    Q_PROPERTY(QAbstractItemModel* candidates READ candidates CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)

public:
    struct Dependencies {
        // Where the dialog is shown, and closed from here on a choice.
        std::shared_ptr<DialogHost> dialogs;
        // The nearby devices, and whether a scan runs.
        std::shared_ptr<NearbyDevicesNotifier> nearbyDevices;
        // Their devices are no candidates.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // The scan once the dialog is shown, and the refresh button's.
        std::shared_ptr<ScanService> scan;
    };

    // What the user chose before the dialog closed.
    struct Choice {
        // The device to pair with; none for the look-up by address.
        std::optional<Device> device;
    };

    explicit AddDeviceDialogController(Dependencies dependencies, QObject* parent = nullptr);

    void setDialogId(int dialogId) { dialogId_ = dialogId; }

    QAbstractItemModel* candidates() { return &rows_; }
    bool empty() const { return shown_.isEmpty(); }
    bool scanning() const;
    const std::optional<Choice>& choice() const { return choice_; }

    // The dialog's first frame: a smart scan, neither light nor forced.
    Q_INVOKABLE void opened();
    // The refresh button: a forced smart scan, also while one runs.
    Q_INVOKABLE void refresh();
    // A candidate tapped, by its address.
    Q_INVOKABLE void choose(const QString& ip);
    Q_INVOKABLE void lookUpAddress();

signals:
    void emptyChanged();
    void scanningChanged();

private:
    void showCandidates();
    void closeWith(Choice choice);

    Dependencies dependencies_;
    int dialogId_ = 0;
    QList<Device> shown_;
    DeviceListModel rows_;
    bool scanning_ = false;
    bool scanStarted_ = false;
    std::optional<Choice> choice_;
};

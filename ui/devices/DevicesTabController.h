#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "network/favorites/FavoriteList.h"
#include "network/server/ServerState.h"
#include "ui/devices/DeviceListModel.h"

#include <QAbstractItemModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppNavigator;
class DialogHost;
class FavoriteDevicesNotifier;
class GallerySessionController;
class NearbyDevicesNotifier;
class OwnDeviceNotifier;
class SettingsNotifier;

// The behaviour of the devices tab: how this computer appears to other devices, with its rename, and
// the favourites in their stored order, which the user drags into another order, edits and deletes. It
// owns no data: the list follows the favourites store, and every change goes to the store, the settings,
// the server or the session controller.
class DevicesTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start screen makes the devices tab's controller")
    Q_PROPERTY(QString thisDeviceName READ thisDeviceName NOTIFY thisDeviceNameChanged)
    Q_PROPERTY(QAbstractItemModel* favorites READ favorites CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    struct Dependencies {
        // The favourites the list shows, and where its changes go.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // This computer as other devices see it: its alias is the running server's.
        std::shared_ptr<OwnDeviceNotifier> ownDevice;
        // The device name the rename starts from, and where the server's alias and port are kept.
        std::shared_ptr<SettingsNotifier> settings;
        // Stops the server and starts it from the settings: the new state, or none; it throws when the
        // server cannot start.
        std::function<QCoro::Task<std::optional<ServerState>>()> restartServer;
        // Emptied after a rename: the peers knew this device by its old name.
        std::shared_ptr<NearbyDevicesNotifier> nearbyDevices;
        // A light smart scan after a rename; it reports its own failures.
        std::function<QCoro::Task<>()> lightScan;
        // The show that a favourite runs on this computer, which an edit of its rights reaches.
        std::shared_ptr<GallerySessionController> sessions;
        // The rename, delete and favourite dialogs.
        std::shared_ptr<DialogHost> dialogs;
        // The error snack bar of a rename whose server restart failed.
        std::shared_ptr<AppNavigator> navigator;
    };

    explicit DevicesTabController(Dependencies dependencies, QObject* parent = nullptr);

    QString thisDeviceName() const;
    QAbstractItemModel* favorites() { return &rows_; }
    bool empty() const { return shown_.isEmpty(); }

    Q_INVOKABLE void renameThisDevice();
    Q_INVOKABLE void editFavorite(const QString& id);
    Q_INVOKABLE void deleteFavorite(const QString& id);
    // A drag ended: the row at `oldIndex` was dropped before the row at `newIndex`, counted before the
    // row was taken out (one past the last row for the end).
    Q_INVOKABLE void moveFavorite(int oldIndex, int newIndex);

    // Asks for a new name; one that is not empty and differs from the stored one is stored, the server
    // restarts on it, the settings take the alias and port the server took, the nearby devices are
    // forgotten and a light scan runs. A restart that fails ends the rename there, with the error snack
    // bar.
    QCoro::Task<> rename();
    // The favourite dialog; "OK" sets its four fields on the favourite as the store holds it then. When
    // that favourite's show runs here, it keeps its remote control only as the edit allows, and ends,
    // telling the source, when the favourite may no longer start shows.
    QCoro::Task<> edit(QString id);
    // After the user confirms, while the page is still there, removes the favourite's fingerprint.
    QCoro::Task<> remove(QString id);
    // Moves the row at once and stores the move. Ignored while the move before is being stored; a move
    // that cannot be stored puts the store's order back.
    QCoro::Task<> reorder(int oldIndex, int newIndex);

signals:
    void thisDeviceNameChanged();
    void emptyChanged();

private:
    std::optional<FavoriteDevice> shownWithId(const QString& id) const;
    // Shows `favorites` in their order.
    void show(FavoriteList favorites);
    // What an edit of a favourite means for the show it runs here, if any.
    static QCoro::Task<> applyEditToSessionOn(Dependencies in, FavoriteDevice edited);

    Dependencies dependencies_;
    FavoriteList shown_;
    DeviceListModel rows_;
    bool storingMove_ = false;
    Lifetime lifetime_;
};

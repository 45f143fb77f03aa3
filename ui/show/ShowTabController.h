#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/state/Lazy.h"
#include "gallery/session/SessionStartPage.h"
#include "ui/preview/PhotoPreviewController.h"
#include "ui/selection/SelectionPanelController.h"
#include "ui/show/DeviceTilesModel.h"
#include "ui/show/DeviceTypeFilterModel.h"
#include "ui/show/ShowTargets.h"

#include <QAbstractItemModel>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class FavoriteDevicesNotifier;
class GalleryLibraryNotifier;
class GallerySessionController;
class NearbyDevicesNotifier;
class OwnDeviceNotifier;
class PairingService;
class PhotoImport;
class SettingsNotifier;
class SnackBars;

// The show tab: where should the working selection be shown? It lists the nearby devices (favourites
// first, then this computer, what the filters hide in a section of its own) under the selection panel,
// and a tap pairs with a device, or starts a show on a paired one or on this computer. It lives as long
// as the home page and is the page the shows it starts report to, also while a show's page covers it.
class ShowTabController : public QObject,
                          public SessionStartPage,
                          public std::enable_shared_from_this<ShowTabController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start screen has the show tab's controller")
    // Until the library has been read the page shows only a progress indicator.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(SelectionPanelController* selection READ selection CONSTANT)
    // The tiles of the list, this computer's last unless it is hidden, and those of the hidden section.
    Q_PROPERTY(QAbstractItemModel* visibleTiles READ visibleTiles CONSTANT)
    Q_PROPERTY(QAbstractItemModel* hiddenTiles READ hiddenTiles CONSTANT)
    Q_PROPERTY(QAbstractItemModel* typeFilter READ typeFilter CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY changed)
    Q_PROPERTY(bool animatePlaceholder READ animatePlaceholder NOTIFY changed)
    Q_PROPERTY(bool hiddenExpanded READ hiddenExpanded NOTIFY changed)

public:
    struct Dependencies {
        // The working selection, and whether it has been read.
        std::shared_ptr<GalleryLibraryNotifier> library;
        // The devices found, in the registry's order, and whether a scan runs.
        std::shared_ptr<NearbyDevicesNotifier> nearbyDevices;
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // The filters ("hide_device_types", "hide_unpaired") and the port of this computer's tile.
        std::shared_ptr<SettingsNotifier> settings;
        std::shared_ptr<OwnDeviceNotifier> ownDevice;
        // Pairs a device that is not paired yet.
        Lazy<PairingService> pairing;
        // Starts the shows.
        Lazy<GallerySessionController> sessions;
        // The add action of the panel and of the "Add photos" message.
        std::shared_ptr<PhotoImport> photoImport;
        // What the shows' starts tell the user.
        std::shared_ptr<SnackBars> snackBars;
        // What the photo preview opened from the panel works with; its thumbnails are the panel's too.
        PhotoPreviewController::Dependencies preview;
        // A smart scan with force: the refresh button and the pull on the list.
        std::function<QCoro::Task<>()> refreshDevices;
        // Opens an address with the desktop's default handler.
        std::function<bool(const QUrl&)> openUrl;
        // The guide's address the build names (empty for the shipped guide), and where the shipped guide
        // is written for the browser.
        QString guideUrl;
        QString guideFolder;
    };

    explicit ShowTabController(Dependencies dependencies, QObject* parent = nullptr);

    bool loaded() const;
    SelectionPanelController* selection() { return &selection_; }
    QAbstractItemModel* visibleTiles() { return &visibleTiles_; }
    QAbstractItemModel* hiddenTiles() { return &hiddenTiles_; }
    QAbstractItemModel* typeFilter() { return &typeFilter_; }
    const DeviceTilesModel& visibleTileModel() const { return visibleTiles_; }
    const DeviceTilesModel& hiddenTileModel() const { return hiddenTiles_; }
    const DeviceTypeFilterModel& typeFilterModel() const { return typeFilter_; }
    bool scanning() const;
    bool showPlaceholder() const { return targets_.showPlaceholder; }
    bool animatePlaceholder() const { return targets_.animatePlaceholder; }
    bool hiddenExpanded() const { return hiddenExpanded_; }
    const ShowTargets& targets() const { return targets_; }
    // The visible tiles of the last list made, which decides whether the placeholder animates next.
    int lastTileCount() const { return lastTileCount_; }

    // A tap on the tile of that key.
    Q_INVOKABLE void selectShowTarget(const QString& tileKey);
    // The same for a target (none: this computer); completes once the tap's own work is done (for a show
    // on another device, when its remote control is open; a local show runs on by itself).
    QCoro::Task<> selectShowTarget(std::optional<ShowTarget> target);
    Q_INVOKABLE void refreshDevices();
    // A tap on the filter menu's entry of that type; the menu stays open.
    Q_INVOKABLE void toggleDeviceType(int typeIndex);
    Q_INVOKABLE void toggleHiddenSection();
    // "Need help?": the guide in the browser.
    Q_INVOKABLE void openGuide();

    // SessionStartPage: mounted until the start screen lets go of the tab.
    bool isMounted() const override { return mounted_; }
    void showErrorMessage(const QString& text) override;
    void showInfoMessage(const QString& text) override;
    void unmount() { mounted_ = false; }

signals:
    void changed();

private:
    void update();
    void askForPhotos();
    void openPreview(QList<GalleryItem> items, int index, QRectF from);

    Dependencies dependencies_;
    SelectionPanelController selection_;
    DeviceTilesModel visibleTiles_;
    DeviceTilesModel hiddenTiles_;
    DeviceTypeFilterModel typeFilter_;
    ShowTargets targets_;
    int lastTileCount_ = 0;
    bool hiddenExpanded_ = false;
    bool mounted_ = true;
};

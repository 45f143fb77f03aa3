#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppNavigator;
class MulticastService;
class NearbyDevicesNotifier;
class RecentAlbums;
class ScanService;
class ServerService;
class SettingsNotifier;

// The behaviour of the settings page's controls that need more than storing a value. The controller
// lives as long as the page; work that outlasts the page stops touching it (no snack bar) once it is
// gone. Plain switches, the theme mode and the pickers' results go straight to SettingsNotifier.
class SettingsPageController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // The settings the page's actions store.
        std::shared_ptr<SettingsNotifier> settings;
        // Restarted on a new alias or port.
        std::shared_ptr<ServerService> server;
        // The registry of nearby devices, emptied when discovery starts afresh.
        std::shared_ptr<NearbyDevicesNotifier> nearbyDevices;
        // The multicast listener, put in line with the settings when discovery starts afresh.
        std::shared_ptr<MulticastService> multicast;
        // The light smart scan after the server moved.
        std::shared_ptr<ScanService> scan;
        // The confirmation before the recent albums are cleared, and the error snack bars.
        std::shared_ptr<AppNavigator> navigator;
        // Trimmed to a new limit, or cleared down to the pinned ones.
        std::shared_ptr<RecentAlbums> recentAlbums;
    };

    explicit SettingsPageController(Dependencies dependencies, QObject* parent = nullptr);

    // Restarts the server on `alias` and `port` (the stored ones where missing) and stores what the
    // server took (it trims the alias and fixes the port), then starts discovery afresh: empties the
    // registry of nearby devices, applies the multicast settings and starts a light smart scan, also when
    // the page has been left meanwhile. An error shows its text in the error snack bar while the page is
    // shown and is logged otherwise.
    QCoro::Task<> applyServerSettings(std::optional<QString> alias = std::nullopt,
                                      std::optional<int> port = std::nullopt);

    // The device name dialog's result (none when dismissed). A non-empty name that differs from the
    // stored one, or any non-empty name while the server is stopped, is stored and put into effect.
    QCoro::Task<> changeDeviceName(std::optional<QString> entered);
    // The network settings dialog's result: the server restarts on the port it gives, when it gives one.
    QCoro::Task<> applyNetworkSettings(std::optional<int> port);
    // The setting keeps the new value even when the login entry cannot follow (an error snack bar then).
    QCoro::Task<> changeAutostart(bool enabled);
    // The number dialog's result: a decimal number, clamped to 5..100, becomes the limit and the recent
    // albums are trimmed to it; anything else changes nothing.
    QCoro::Task<> changeRecentMaxEntries(std::optional<QString> entered);
    // After the user confirms, only the pinned recent albums stay.
    QCoro::Task<> clearRecents();

private:
    static QCoro::Task<> applyServerSettingsOn(Dependencies dependencies,
                                               QPointer<SettingsPageController> page,
                                               std::optional<QString> alias, std::optional<int> port);
    static QCoro::Task<> changeDeviceNameOn(Dependencies dependencies, QPointer<SettingsPageController> page,
                                            QString name);
    static QCoro::Task<> changeAutostartOn(Dependencies dependencies, QPointer<SettingsPageController> page,
                                           bool enabled);

    Dependencies dependencies_;
};

#pragma once

#include "core/async/Lifetime.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>
#include <QStringList>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class AddDeviceDialogs;
class AppWindow;
class ClockTimer;
class DevicesTabController;
class DesktopSleepEvents;
class NetworkChangeRestarts;
class QQuickWindow;
class QuitShortcut;
class RootApp;
class SettingsScreens;
class ShowTabController;
class StartScreenController;
class TrayListenerState;
class WindowCloseHandler;

// The program's composition root: the start-up, the root view in the host's window and the services
// that start after its first frame, each step in the order the program takes it. It builds the state
// container and hands every part what it works with; with the provider factories, it is the only code
// that reads the container.
class CompositionRoot {
public:
    // The decoded-image cache may hold this much.
    static constexpr qint64 imageCacheBytes = 268'435'456;
    // Launch at login is brought in line with the setting this long after the first smart scan.
    static constexpr std::chrono::milliseconds autostartDelay{2000};

    // Everything that must exist before the first frame, up to the state container; none when another
    // instance of the program came forward instead. A failing step ends it with that step's error.
    static QCoro::Task<std::unique_ptr<CompositionRoot>> start(QStringList arguments);

    // Over the container that start-up built (tests build their own). Wires what the layers cannot
    // reach by themselves.
    explicit CompositionRoot(std::unique_ptr<ProviderContainer> container);
    ~CompositionRoot();

    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // Puts the root view into the window (none in tests) and hands the tray, Ctrl+Q, the close button and
    // the network's changes to their handlers. After the first frame the close button goes to its
    // handler and the services start; a window that stays hidden (started at login) draws no frame, and
    // they start at once.
    void showRootView(AppWindow* window);

    // The services of the first frame, one after another; completes with the started flag set.
    QCoro::Task<> runFirstFrameServices();

    // For tests that look at the program's services.
    ProviderContainer& container() { return *container_; }

private:
    QQuickWindow* loadRootView(AppWindow* window);
    void makeStartScreen(AppWindow* window);
    std::shared_ptr<DevicesTabController> makeDevicesTab();
    std::shared_ptr<AddDeviceDialogs> makeAddDeviceDialogs();
    void makeSettingsScreens(AppWindow* window);
    std::shared_ptr<ShowTabController> makeShowTab();
    void offerSessionPages(AppWindow* window);
    void keepWindowGeometry(AppWindow* window);
    void listenToTray();
    void quitOnControlQ(AppWindow* window);
    void handleWindowClose(AppWindow* window);
    void restartDiscoveryOnNetworkChanges();
    void onFirstFrame();

    QCoro::Task<> startAppServices(Lifetime::Guard alive);
    void refreshNetworkState();
    QCoro::Task<> startServerFromSettings();
    QCoro::Task<> smartScan();
    void scheduleAutostart();
    void registerSleepHandler();

    std::unique_ptr<ProviderContainer> container_;
    QPointer<StartScreenController> startScreen_;
    QPointer<SettingsScreens> settingsScreens_;
    std::unique_ptr<RootApp> rootView_;
    std::unique_ptr<TrayListenerState> trayListener_;
    QPointer<QuitShortcut> quitShortcut_;
    std::unique_ptr<NetworkChangeRestarts> networkChangeRestarts_;
    std::unique_ptr<WindowCloseHandler> closeHandler_;
    std::unique_ptr<ClockTimer> autostartTimer_;
    std::unique_ptr<DesktopSleepEvents> sleepEvents_;
    Lifetime lifetime_;
};

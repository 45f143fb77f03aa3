#pragma once

class AppWindow;
class TrayIconHost;

// The services the host registers for App before start-up, and that App reaches from anywhere. Each is
// none in tests and before the host registered it.
class PlatformServices {
public:
    static PlatformServices& instance();

    void registerAppWindow(AppWindow* window) { appWindow_ = window; }
    AppWindow* appWindow() const { return appWindow_; }

    void registerTrayIcon(TrayIconHost* trayIcon) { trayIcon_ = trayIcon; }
    TrayIconHost* trayIcon() const { return trayIcon_; }

private:
    AppWindow* appWindow_ = nullptr;
    TrayIconHost* trayIcon_ = nullptr;
};

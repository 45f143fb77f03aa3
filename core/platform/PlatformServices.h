#pragma once

class AppWindow;
class SaveFilePanel;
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

    void registerSaveFilePanel(SaveFilePanel* panel) { saveFilePanel_ = panel; }
    SaveFilePanel* saveFilePanel() const { return saveFilePanel_; }

private:
    AppWindow* appWindow_ = nullptr;
    TrayIconHost* trayIcon_ = nullptr;
    SaveFilePanel* saveFilePanel_ = nullptr;
};

#pragma once

class AppWindow;

// The services the host registers for App before start-up, and that App reaches from anywhere.
class PlatformServices {
public:
    static PlatformServices& instance();

    void registerAppWindow(AppWindow* window) { appWindow_ = window; }
    // None in tests and before the host registered it.
    AppWindow* appWindow() const { return appWindow_; }

private:
    AppWindow* appWindow_ = nullptr;
};

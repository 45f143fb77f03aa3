#pragma once

#include "core/platform/AppWindow.h"

#include <QStringList>

// A window that only remembers what was done to it; tests set its state directly.
class FakeAppWindow : public AppWindow {
public:
    void setRootView(const QUrl& source) override { rootView = source; }
    void showWindow() override {
        calls << QStringLiteral("show");
        minimized = false;
        visible = true;
    }
    void hideWindow() override {
        calls << QStringLiteral("hide");
        visible = false;
        active = false;
    }
    void activateWindow() override {
        showWindow();
        calls << QStringLiteral("activate");
        active = true;
    }
    bool isWindowVisible() const override { return visible; }
    bool isWindowMinimized() const override { return minimized; }
    bool isWindowActive() const override { return active; }
    QWindow* qtWindow() override { return nullptr; }

    QUrl rootView;
    QStringList calls;
    bool visible = false;
    bool minimized = false;
    bool active = false;
};

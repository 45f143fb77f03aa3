/*
 * Stands in for a real window by keeping plain flags and a log of calls. The show, hide, activate,
 * minimize, prevent-close and destroy calls append a word to the log and update the flags, so a
 * test can check both the order of calls and the resulting state. Setting the root view or the
 * close listener is stored but not logged.
 */
#pragma once

#include "core/platform/AppWindow.h"

#include <QStringList>
#include <functional>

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
    // Goes through showWindow(), so one activation logs "show" and then "activate", and also ends
    // a minimized state.
    void activateWindow() override {
        showWindow();
        calls << QStringLiteral("activate");
        active = true;
    }
    // Visible stays as it was: a minimized window still counts as shown, only not active.
    void minimizeWindow() override {
        calls << QStringLiteral("minimize");
        minimized = true;
        active = false;
    }
    void setPreventClose(bool prevent) override {
        calls << (prevent ? QStringLiteral("preventClose:on") : QStringLiteral("preventClose:off"));
        preventClose = prevent;
    }
    // The listener is only kept here; a test calls closeRequested itself to play the user closing
    // the window.
    void setCloseRequestListener(std::function<void()> listener) override {
        closeRequested = std::move(listener);
    }
    void destroyWindow() override {
        calls << QStringLiteral("destroy");
        visible = false;
        destroyed = true;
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
    bool preventClose = false;
    bool destroyed = false;
    std::function<void()> closeRequested;
};

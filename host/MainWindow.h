#pragma once

#include "core/platform/AppWindow.h"

#include <QQuickView>
#include <functional>

// The program's one window: hosts App's root view and stays hidden until App shows it. Closing it
// does not end the program; App decides what a close means.
class MainWindow : public QQuickView, public AppWindow {
    Q_OBJECT
public:
    MainWindow();

    void setRootView(const QUrl& source) override;
    void showWindow() override;
    void hideWindow() override;
    void activateWindow() override;
    void minimizeWindow() override;
    bool isWindowVisible() const override;
    bool isWindowMinimized() const override;
    bool isWindowActive() const override;
    void setPreventClose(bool prevent) override { preventClose_ = prevent; }
    void setCloseRequestListener(std::function<void()> listener) override {
        closeRequested_ = std::move(listener);
    }
    void destroyWindow() override;
    QWindow* qtWindow() override { return this; }

protected:
    bool event(QEvent* event) override;

private:
    bool preventClose_ = false;
    std::function<void()> closeRequested_;
};

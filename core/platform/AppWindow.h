#pragma once

#include <QUrl>

class QWindow;

// The main window, as the host provides it: App puts its root view in it and decides when it shows.
class AppWindow {
public:
    virtual ~AppWindow() = default;

    virtual void setRootView(const QUrl& source) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void activateWindow() = 0;
    virtual bool isWindowVisible() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual bool isWindowActive() const = 0;
    // The Qt window itself, for its geometry: placement at start and the saving of moves and resizes.
    virtual QWindow* qtWindow() = 0;
};

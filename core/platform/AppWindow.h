#pragma once

#include <QUrl>
#include <functional>

class QWindow;

// The main window, as the host provides it: App puts its root view in it and decides when it shows.
class AppWindow {
public:
    virtual ~AppWindow() = default;

    virtual void setRootView(const QUrl& source) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void activateWindow() = 0;
    virtual void minimizeWindow() = 0;
    virtual bool isWindowVisible() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual bool isWindowActive() const = 0;
    // While on, the system's close button does not close the window but calls the close-request
    // listener; while off, it closes the window.
    virtual void setPreventClose(bool prevent) = 0;
    virtual void setCloseRequestListener(std::function<void()> listener) = 0;
    // Ends the program: the window goes and the event loop stops.
    virtual void destroyWindow() = 0;
    // The Qt window itself, for its geometry: placement at start and the saving of moves and resizes.
    virtual QWindow* qtWindow() = 0;
};

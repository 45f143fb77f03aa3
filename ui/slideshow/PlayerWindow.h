#pragma once

#include <QObject>
#include <QSizeF>
#include <functional>

// The window a player shows in, as far as the player drives it: whether it fills the screen, a request
// to change that (which the window manager carries out in its own time), the size its pictures are
// made for, and what the user's pointers do anywhere in it.
class PlayerWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual QSizeF size() const = 0;
    virtual qreal pixelRatio() const = 0;

    // Sees every key pressed in the window before any control does (a focused button would take Space):
    // true when the player took it.
    std::function<bool(int key, bool autoRepeat)> keyFilter;

signals:
    // The window entered or left full screen: on the player's request or by the system's doing.
    void fullScreenChanged(bool fullScreen);
    // The pointer went to another place in the window, or came into it.
    void pointerMoved();
    // A pointer went down or up anywhere in the window, whichever control takes it.
    void pointerPressed(int pointerId);
    void pointerReleased(int pointerId);
    // A trackpad's pan or pinch began or ended.
    void panZoomStarted(int gestureId);
    void panZoomEnded(int gestureId);
    // A turn of a mouse wheel.
    void wheelTurned();
};

#pragma once

#include "ui/slideshow/PlayerWindow.h"

#include <QPointF>
#include <QPointer>
#include <QWindow>
#include <optional>

// The program's window as a player drives it: full screen through showFullScreen and showNormal, the
// window's state changes reported as they come, its keys offered to the player first, and its pointer
// events as the window system delivers them. Only those count as the user's activity: the scene also
// hovers its items on every animated frame, with the pointer where it was.
class QWindowPlayerWindow : public PlayerWindow {
    Q_OBJECT
public:
    explicit QWindowPlayerWindow(QPointer<QWindow> window, QObject* parent = nullptr);

    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    QSizeF size() const override;
    qreal pixelRatio() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointerAt(QPointF position);
    void touched(const class QTouchEvent& touch);
    void gestured(const class QNativeGestureEvent& gesture);
    void wheeled(const class QWheelEvent& wheel);

    QPointer<QWindow> window_;
    // Where the pointer was last seen in the window; none while it is outside.
    std::optional<QPointF> pointerPosition_;
    bool fullScreen_ = false;
};

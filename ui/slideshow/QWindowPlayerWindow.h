#pragma once

#include "ui/slideshow/PlayerWindow.h"

#include <QPointer>
#include <QWindow>

// The program's window as a player drives it: full screen through showFullScreen and showNormal, the
// window's state changes reported as they come, and its keys offered to the player first.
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
    QPointer<QWindow> window_;
    bool fullScreen_ = false;
};

#pragma once

#include "ui/slideshow/PlayerWindow.h"

#include <QPointer>
#include <QWindow>

// The program's window as a player drives it: full screen through showFullScreen and showNormal, and
// the window's state changes reported as they come.
class QWindowPlayerWindow : public PlayerWindow {
    Q_OBJECT
public:
    explicit QWindowPlayerWindow(QPointer<QWindow> window, QObject* parent = nullptr);

    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    QSizeF size() const override;
    qreal pixelRatio() const override;

private:
    QPointer<QWindow> window_;
    bool fullScreen_ = false;
};

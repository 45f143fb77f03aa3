#include "ui/slideshow/QWindowPlayerWindow.h"

#include <QKeyEvent>

QWindowPlayerWindow::QWindowPlayerWindow(QPointer<QWindow> window, QObject* parent)
    : PlayerWindow(parent)
    , window_(std::move(window))
    , fullScreen_(isFullScreen()) {
    if (!window_)
        return;
    window_->installEventFilter(this);
    connect(window_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        const bool fullScreen = state == Qt::WindowFullScreen;
        if (fullScreen == fullScreen_)
            return;
        fullScreen_ = fullScreen;
        emit fullScreenChanged(fullScreen);
    });
}

bool QWindowPlayerWindow::isFullScreen() const {
    return window_ && window_->windowStates().testFlag(Qt::WindowFullScreen);
}

void QWindowPlayerWindow::setFullScreen(bool fullScreen) {
    if (!window_)
        return;
    if (fullScreen)
        window_->showFullScreen();
    else
        window_->showNormal();
}

QSizeF QWindowPlayerWindow::size() const {
    return window_ ? QSizeF(window_->size()) : QSizeF();
}

qreal QWindowPlayerWindow::pixelRatio() const {
    return window_ ? window_->devicePixelRatio() : 1.0;
}

bool QWindowPlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !keyFilter)
        return PlayerWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    return keyFilter(key->key(), key->isAutoRepeat());
}

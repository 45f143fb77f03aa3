/*
 * Holds a one-shot action on the heap and runs it at the first trigger: a frame swap or the 1000
 * ms timer for a visible window, a zero timer otherwise.
 */
#include "app/FirstFrameWait.h"

#include <QQuickWindow>
#include <QTimer>

void FirstFrameWait::run(QQuickWindow* window, std::function<void()> action) {
    new FirstFrameWait(window, std::move(action));
}

FirstFrameWait::FirstFrameWait(QQuickWindow* window, std::function<void()> action)
    : action_(std::move(action)) {
    if (window && window->isVisible()) {
        connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameWait::fire, Qt::QueuedConnection);
        QTimer::singleShot(frameBound, this, &FirstFrameWait::fire);
    } else {
        QTimer::singleShot(0, this, &FirstFrameWait::fire);
    }
}

void FirstFrameWait::fire() {
    // Frame swaps repeat and the timer may still be due, so later calls find the action empty and
    // return.
    if (!action_)
        return;
    const std::function<void()> action = std::move(action_);
    action_ = nullptr;
    deleteLater();
    action();
}

/*
 * Adapts a QWindow to the player by watching it through an event filter and its state signal. Key
 * presses go to keyFilter, which may consume them; pointer, touch, gesture and wheel events become
 * signals and still travel on to the window. Mouse, touch points and gestures get small integer
 * ids, so that a press can be matched with its release. The window is held by a guarded pointer:
 * once it is gone, the queries answer false, an invalid size and a ratio of 1.
 */
#include "ui/slideshow/QWindowPlayerWindow.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

// The mouse is one pointer whatever its buttons; a touch point is its own.
constexpr int mousePointer = 0;
// Touch ids start after the mouse's 0: the point with id 0 becomes pointer 1, so lifting it does
// not release the mouse.
constexpr int firstTouchPointer = 1;
// A pinch and a trackpad's two-finger scroll are separate gestures.
constexpr int pinchGesture = 0;
constexpr int scrollGesture = 1;

} // namespace

// The start value of fullScreen_ is read through window_, so window_ has to stay declared before
// it.
QWindowPlayerWindow::QWindowPlayerWindow(QPointer<QWindow> window, QObject* parent)
    : PlayerWindow(parent)
    , window_(std::move(window))
    , fullScreen_(isFullScreen()) {
    if (!window_)
        return;
    window_->installEventFilter(this);
    connect(window_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        const bool fullScreen = state == Qt::WindowFullScreen;
        // Moves between other states, such as normal to maximized, are not reported.
        if (fullScreen == fullScreen_)
            return;
        fullScreen_ = fullScreen;
        emit fullScreenChanged(fullScreen);
    });
}

bool QWindowPlayerWindow::isFullScreen() const {
    // Tests the flag among all states, since a window can be maximized and full screen at once.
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
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!keyFilter)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        // True ends the event here and the window never gets it; false lets it through.
        return keyFilter(key->key(), key->isAutoRepeat());
    }
    case QEvent::Enter:
        pointerAt(static_cast<QEnterEvent*>(event)->position());
        break;
    case QEvent::Leave:
        // With the place forgotten, coming back counts as movement even at the very same position.
        pointerPosition_.reset();
        break;
    case QEvent::MouseMove:
        pointerAt(static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::MouseButtonPress:
        emit pointerPressed(mousePointer);
        break;
    case QEvent::MouseButtonRelease:
        // Another button still held keeps the pointer down.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            emit pointerReleased(mousePointer);
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touched(*static_cast<QTouchEvent*>(event));
        break;
    case QEvent::NativeGesture:
        gestured(*static_cast<QNativeGestureEvent*>(event));
        break;
    case QEvent::Wheel:
        wheeled(*static_cast<QWheelEvent*>(event));
        break;
    default:
        break;
    }
    return PlayerWindow::eventFilter(watched, event);
}

void QWindowPlayerWindow::pointerAt(QPointF position) {
    if (pointerPosition_ == position)
        return;
    pointerPosition_ = position;
    emit pointerMoved();
}

void QWindowPlayerWindow::touched(const QTouchEvent& touch) {
    for (const QEventPoint& point : touch.points()) {
        const int pointerId = firstTouchPointer + point.id();
        // A cancelled touch gets no later end, so its points are released even when they are not
        // marked as released.
        if (point.state() == QEventPoint::Pressed)
            emit pointerPressed(pointerId);
        else if (point.state() == QEventPoint::Released || touch.type() == QEvent::TouchCancel)
            emit pointerReleased(pointerId);
    }
}

void QWindowPlayerWindow::gestured(const QNativeGestureEvent& gesture) {
    if (gesture.gestureType() == Qt::BeginNativeGesture)
        emit panZoomStarted(pinchGesture);
    else if (gesture.gestureType() == Qt::EndNativeGesture)
        emit panZoomEnded(pinchGesture);
}

void QWindowPlayerWindow::wheeled(const QWheelEvent& wheel) {
    switch (wheel.phase()) {
    case Qt::ScrollBegin:
        emit panZoomStarted(scrollGesture);
        break;
    case Qt::ScrollEnd:
        emit panZoomEnded(scrollGesture);
        break;
    case Qt::NoScrollPhase:
        // A plain mouse wheel reports no beginning or end, so it counts as a momentary turn, not
        // as a gesture that is held.
        emit wheelTurned();
        break;
    case Qt::ScrollUpdate:
    case Qt::ScrollMomentum:
        break;
    }
}

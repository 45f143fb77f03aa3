/*
 * Translates the WindowFrame interface into calls on a QWindow and funnels five of its change
 * signals into one listener. The window is not owned and may be destroyed first: getters then give
 * default values and setters do nothing. Connections are remembered so that they can be cut when
 * the listener changes or the frame goes.
 */
#include "core/window/QWindowFrame.h"

#include <QGuiApplication>

QWindowFrame::QWindowFrame(QWindow& window)
    : window_(&window) {}

QWindowFrame::~QWindowFrame() {
    // The connected lambda holds this frame's address, and the window may live on, so its signals
    // must be cut here.
    disconnectAll();
}

QPoint QWindowFrame::position() const {
    return window_ ? window_->framePosition() : QPoint();
}

QSize QWindowFrame::size() const {
    return window_ ? window_->size() : QSize();
}

bool QWindowFrame::isInNormalState() const {
    if (!window_)
        return false;
    // Tests the whole set of states because they can be combined: a window both minimised and
    // maximised is not normal either.
    return (window_->windowStates() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) ==
           0;
}

bool QWindowFrame::canBePositioned() const {
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void QWindowFrame::setMinimumSize(QSize size) {
    if (window_)
        window_->setMinimumSize(size);
}

void QWindowFrame::resize(QSize size) {
    if (window_)
        window_->resize(size);
}

void QWindowFrame::move(QPoint position) {
    if (window_)
        window_->setFramePosition(position);
}

void QWindowFrame::setGeometryListener(std::function<void()> listener) {
    // The old connections go first; otherwise a second listener would be called twice for each
    // change.
    disconnectAll();
    listener_ = std::move(listener);
    if (!window_ || !listener_)
        return;
    const auto notify = [this] {
        if (listener_)
            listener_();
    };
    connections_ = {QObject::connect(window_, &QWindow::xChanged, window_, notify),
                    QObject::connect(window_, &QWindow::yChanged, window_, notify),
                    QObject::connect(window_, &QWindow::widthChanged, window_, notify),
                    QObject::connect(window_, &QWindow::heightChanged, window_, notify),
                    QObject::connect(window_, &QWindow::windowStateChanged, window_, notify)};
}

void QWindowFrame::disconnectAll() {
    for (const QMetaObject::Connection& connection : std::as_const(connections_))
        QObject::disconnect(connection);
    connections_.clear();
}

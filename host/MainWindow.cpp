/*
 * Carries out the window requests of AppWindow on a QQuickView. The constructor sets title, size
 * and error logging but shows nothing; setRootView() loads the content and showWindow() or
 * activateWindow() brings it up. With preventClose_ on, event() turns a close into a call of
 * closeRequested_; otherwise the close takes Qt's usual course.
 */
#include "host/MainWindow.h"

#include "core/logging/Logger.h"

#include <QCoreApplication>
#include <QQmlEngine>

MainWindow::MainWindow() {
    setTitle(QStringLiteral("Vistrela"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(QSize(400, 500));
    resize(820, 680);
    setColor(QColor(0xFF, 0xFB, 0xFE));
    // Connected before setRootView() can load anything, so errors of the first load are logged
    // too, one entry per QML error.
    connect(this, &QQuickView::statusChanged, this, [this](QQuickView::Status status) {
        if (status != QQuickView::Error)
            return;
        const Logger logger(QStringLiteral("Init"));
        for (const QQmlError& error : errors())
            logger.severe(QStringLiteral("Root view failed to load"), error.toString());
    });
}

void MainWindow::setRootView(const QUrl& source) {
    setSource(source);
}

void MainWindow::showWindow() {
    // Clears just the minimised bit, so a window that is minimised and maximised comes back
    // maximised.
    if (windowStates() & Qt::WindowMinimized)
        setWindowStates(windowStates() & ~Qt::WindowMinimized);
    show();
}

void MainWindow::hideWindow() {
    hide();
}

void MainWindow::activateWindow() {
    showWindow();
    raise();
    requestActivate();
}

void MainWindow::minimizeWindow() {
    showMinimized();
}

void MainWindow::destroyWindow() {
    // Lifted first, so that a close arriving during the exit is no longer held back.
    preventClose_ = false;
    hide();
    QCoreApplication::exit(0);
}

bool MainWindow::event(QEvent* event) {
    // The close button asks App what a close means while prevent-close is on.
    if (event->type() == QEvent::Close && preventClose_) {
        // Ignoring the event keeps the window open, even when no listener is set.
        event->ignore();
        if (closeRequested_)
            closeRequested_();
        return true;
    }
    return QQuickView::event(event);
}

bool MainWindow::isWindowVisible() const {
    return isVisible();
}

bool MainWindow::isWindowMinimized() const {
    return (windowStates() & Qt::WindowMinimized) != 0;
}

bool MainWindow::isWindowActive() const {
    return isActive();
}

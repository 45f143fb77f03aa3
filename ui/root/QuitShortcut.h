#pragma once

#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

class QWindow;

// Ctrl+Q in the main window quits the program, whatever the close button is set to do. It watches the
// window's key presses itself: a QShortcut on a plain QWindow never fires in a QApplication, whose
// shortcut matching only knows widget windows.
class QuitShortcut : public QObject {
    Q_OBJECT
public:
    using ExitApp = std::function<QCoro::Task<>(bool windowAlreadyHidden)>;

    // A child of the window: it lasts as long as the window unless deleted earlier.
    QuitShortcut(QWindow& window, ExitApp exitApp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ExitApp exitApp_;
};

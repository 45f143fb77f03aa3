#pragma once

#include <QObject>
#include <memory>

class AppExit;
class QWindow;

// Ctrl+Q in the main window quits the program, whatever the close button is set to do. It watches the
// window's key presses itself: a QShortcut on a plain QWindow never fires in a QApplication, whose
// shortcut matching only knows widget windows.
class QuitShortcut : public QObject {
    Q_OBJECT
public:
    // A child of the window: it lasts as long as the window unless deleted earlier.
    QuitShortcut(QWindow& window, std::shared_ptr<AppExit> exit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<AppExit> exit_;
};

#pragma once

#include <QMetaObject>
#include <memory>

class AppExit;
class AppWindowActions;
class TrayIconHost;

// The root's listener of the tray: while it exists, the icon's clicks and menu entries reach the window
// actions and the exit, and the menu is rebuilt in the new language whenever the texts change. It
// registers with the tray host when made, and unregisters when destroyed.
class TrayListenerState {
public:
    struct Dependencies {
        // The icon the host registered; none leaves the listener idle.
        TrayIconHost* tray;
        // A click hides or shows the window; "open" shows it with a fresh look around.
        std::shared_ptr<AppWindowActions> windowActions;
        // "close" quits the program.
        std::shared_ptr<AppExit> exit;
    };

    explicit TrayListenerState(Dependencies dependencies);
    ~TrayListenerState();

    TrayListenerState(const TrayListenerState&) = delete;
    TrayListenerState& operator=(const TrayListenerState&) = delete;

private:
    void iconClicked();
    void iconRightClicked();
    void menuItemClicked(const QString& key);

    Dependencies dependencies_;
    QMetaObject::Connection catalogConnection_;
};

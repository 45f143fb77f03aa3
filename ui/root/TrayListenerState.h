#pragma once

#include "core/state/ProviderContainer.h"

#include <QMetaObject>

class TrayIconHost;

// The root's listener of the tray: while it exists, the icon's clicks and menu entries reach the window
// actions and the exit, and the menu is rebuilt in the new language whenever the texts change. It
// registers with the tray host the program has when it is made, and unregisters when destroyed.
class TrayListenerState {
public:
    // The container must outlive the listener.
    explicit TrayListenerState(ProviderContainer& container);
    ~TrayListenerState();

    TrayListenerState(const TrayListenerState&) = delete;
    TrayListenerState& operator=(const TrayListenerState&) = delete;

private:
    void iconClicked();
    void iconRightClicked();
    void menuItemClicked(const QString& key);

    ProviderContainer& container_;
    TrayIconHost* tray_;
    QMetaObject::Connection catalogConnection_;
};

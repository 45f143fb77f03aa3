/*
 * Turns tray clicks and menu keys into calls on the window actions, the tray host and the exit.
 * They are coroutines that take their arguments by value, because a reference to a caller's
 * temporary could dangle after the first suspension.
 */
#include "ui/root/TrayEvents.h"

#include "core/platform/PlatformServices.h"
#include "core/tray/TrayEntry.h"
#include "core/tray/TrayIconHost.h"
#include "core/window/AppWindowOnTop.h"

QCoro::Task<> onTrayIconClick(std::shared_ptr<AppWindowActions> windowActions) {
    // A named client: GCC 12 mishandles a temporary argument inside an awaited call.
    const HostChannelClient host;
    if (co_await isAppWindowOnTop(host))
        windowActions->hideAppWindow();
    else
        co_await windowActions->showAppWindow(true);
}

QCoro::Task<> onTrayRightClick() {
    // The program may run without a tray host; the click then does nothing.
    if (TrayIconHost* tray = PlatformServices::instance().trayIcon())
        tray->popUpContextMenu();
    co_return;
}

QCoro::Task<> onTrayMenuItemClick(QString key, std::shared_ptr<AppWindowActions> windowActions,
                                  std::shared_ptr<AppExit> appExit) {
    // The key is text from the menu, so it is mapped to an entry before anything is done.
    const std::optional<TrayEntry> entry = trayEntryFromName(key);
    if (!entry)
        co_return;
    switch (*entry) {
    case TrayEntry::Open:
        co_await windowActions->showAppWindow(true);
        break;
    case TrayEntry::Close:
        co_await appExit->exitApp();
        break;
    }
}

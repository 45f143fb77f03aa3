/*
 * Brings the host's window to the front when there is one, and answers confirmations with no,
 * since no page can ask.
 */
#include "network/pairing/WindowOnlyDeviceNetworkUi.h"

#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"

void WindowOnlyDeviceNetworkUi::showAppWindow() {
    AppWindow* window = PlatformServices::instance().appWindow();
    if (!window)
        return;
    window->showWindow();
    window->activateWindow();
}

QCoro::Task<bool> WindowOnlyDeviceNetworkUi::confirm(QString) {
    co_return false;
}

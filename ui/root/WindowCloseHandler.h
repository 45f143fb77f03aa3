#pragma once

#include "core/state/ProviderContainer.h"
#include "ui/root/OutgoingShowEnd.h"

#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// What a close of the main window means: ask before a running show ends, end an outgoing show on its
// display first, then either stay in the tray (hidden, or minimised where the desktop has no tray to
// come back through) or quit through the program's exit.
class WindowCloseHandler {
public:
    // The program's exit; told whether the close already hid the window.
    using ExitApp = std::function<QCoro::Task<>(bool windowAlreadyHidden)>;

    // A display that does not answer must not hold the window open for minutes.
    static constexpr std::chrono::milliseconds outgoingEndBound = outgoingShowEndBound;
    static constexpr std::chrono::milliseconds geometrySaveBound{250};

    // Reads the window state, settings, sessions, navigator and clock from the container, which must
    // outlive the handler.
    WindowCloseHandler(ProviderContainer& container, ExitApp exitApp);

    // Handles one close request; a request while another is handled is ignored. Never throws: every
    // failure is logged on "WindowWatcher".
    QCoro::Task<> handleClose();

    // From now on the window's close button comes here instead of closing the window. A failure is
    // logged as "Failed to set prevent close". Requests after the handler is gone are dropped.
    void enablePreventClose();

private:
    struct Parts;

    std::shared_ptr<Parts> parts_;
};

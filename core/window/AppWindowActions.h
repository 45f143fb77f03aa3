#pragma once

#include "core/async/SingleFlight.h"
#include "core/channel/HostChannelClient.h"

#include <functional>
#include <qcoro/qcorotask.h>

// Showing, bringing forward and hiding the program's window, for the tray, the show request of a
// second instance and a gallery session that starts on this display.
class AppWindowActions {
public:
    using QuickScan = std::function<QCoro::Task<>()>;

    explicit AppWindowActions(HostChannelClient host = HostChannelClient());

    // The forced quick scan that a show with rescan starts; the device network installs it.
    void setForcedQuickScan(QuickScan quickScan) { forcedQuickScan_ = std::move(quickScan); }

    // Restores a minimised window, shows it and gives it the focus; with `rescan`, then a forced quick
    // scan. Failures go to the caller.
    QCoro::Task<> showAppWindow(bool rescan = false);
    // Shows the window unless it is already in front; a failure is logged as "Failed to activate app
    // window" on "TrayHelper".
    QCoro::Task<> activateAppWindow();
    // Joins the activation under way, if any, rather than starting a second one.
    QCoro::Task<> activateAppWindowOnce();
    void hideAppWindow();

private:
    HostChannelClient host_;
    QuickScan forcedQuickScan_;
    SingleFlight<void> activation_;
};

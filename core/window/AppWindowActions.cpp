/*
 * Carries out window requests against the window that PlatformServices holds at the moment of each
 * call, so no window pointer is kept between calls. Activation first asks isAppWindowOnTop and
 * runs showAppWindow only when the answer is no; repeated requests can go through the
 * single-flight member to share one run.
 */
#include "core/window/AppWindowActions.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/window/AppWindowOnTop.h"

#include <stdexcept>

namespace {

AppWindow& requireWindow() {
    AppWindow* window = PlatformServices::instance().appWindow();
    if (!window)
        throw std::runtime_error("the program has no window");
    return *window;
}

// Ends normally even when the check or the show throws: the failure becomes a log entry and does
// not reach the awaiting caller.
QCoro::Task<> activate(AppWindowActions* actions, HostChannelClient host) {
    QString failure;
    try {
        if (!co_await isAppWindowOnTop(host))
            co_await actions->showAppWindow();
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    Logger(QStringLiteral("TrayHelper")).warning(QStringLiteral("Failed to activate app window"), failure);
}

} // namespace

AppWindowActions::AppWindowActions(HostChannelClient host)
    : host_(host) {}

QCoro::Task<> AppWindowActions::showAppWindow(bool rescan) {
    // The task bar entry needs no switching here: a hidden window has none on Linux desktops.
    requireWindow().activateWindow();
    if (rescan && forcedQuickScan_) {
        // The copy lives in the coroutine, so installing another scan while this one is awaited
        // cannot destroy the function being run.
        const QuickScan quickScan = forcedQuickScan_;
        co_await quickScan();
    }
}

QCoro::Task<> AppWindowActions::activateAppWindow() {
    return activate(this, host_);
}

QCoro::Task<> AppWindowActions::activateAppWindowOnce() {
    return activation_.run([this] { return activateAppWindow(); });
}

void AppWindowActions::hideAppWindow() {
    requireWindow().hideWindow();
}

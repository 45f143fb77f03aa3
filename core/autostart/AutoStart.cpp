#include "core/autostart/AutoStart.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/platform/Platform.h"

QCoro::Task<bool> applyAutostart(bool enable, HostChannelClient host) {
    // Linux goes the way of the login item, through the host: its other branch (no support) would make
    // every switch in the settings fail.
    if (!isPlatformIn({Platform::MacOs, Platform::Linux}))
        co_return false;
    QString failure;
    try {
        const bool enabled = co_await host.launchAtLoginIsEnabled();
        if (enabled != enable)
            co_await host.launchAtLoginEnable(enable);
        co_return true;
    } catch (...) {
        failure = describeCurrentException();
    }
    Logger(QStringLiteral("AutoStartHelper")).warning(QStringLiteral("Could not init auto start"), failure);
    co_return false;
}

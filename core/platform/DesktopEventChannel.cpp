#include "core/platform/DesktopEventChannel.h"

#include <QCoreApplication>

DesktopEventChannel& DesktopEventChannel::instance() {
    // Leaves the event loop without a quit event: on the desktop a quit event is the session's end,
    // which the host hands to App as "terminate_app".
    static DesktopEventChannel channel([] { QCoreApplication::exit(0); });
    return channel;
}

DesktopEventChannel::DesktopEventChannel(std::function<void()> terminate)
    : terminate_(std::move(terminate)) {}

void DesktopEventChannel::setListener(Listener listener) {
    listener_ = std::move(listener);
}

void DesktopEventChannel::deliver(const QString& event) {
    if (listener_) {
        listener_(event);
        return;
    }
    if (event == QLatin1String("terminate_app"))
        terminateWindow();
}

void DesktopEventChannel::terminateWindow() {
    terminate_();
}

void DesktopEventChannel::sleepHandled() {
    if (sleepHandledListener_)
        sleepHandledListener_();
}

void DesktopEventChannel::setSleepHandledListener(std::function<void()> listener) {
    sleepHandledListener_ = std::move(listener);
}

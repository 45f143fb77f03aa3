#pragma once

#include <QString>
#include <functional>

// Carries the operating system's events to App: "sleep", "woke_up" and "terminate_app". Until App
// registers its listener, a "terminate_app" quits at once, so an early quit request is never lost.
class DesktopEventChannel {
public:
    using Listener = std::function<void(const QString& event)>;

    // The program's channel, which quits the application when the termination goes ahead.
    static DesktopEventChannel& instance();

    // A channel of its own, for tests: `terminate` stands for quitting the application.
    explicit DesktopEventChannel(std::function<void()> terminate);

    void setListener(Listener listener);
    bool hasListener() const { return static_cast<bool>(listener_); }
    void deliver(const QString& event);

    // Ends the program once App has cleaned up after "terminate_app".
    void terminateWindow();

    // App calls this when its reaction to "sleep" is done (the exit announcement is out), so the host
    // can let the suspend go ahead.
    void sleepHandled();
    void setSleepHandledListener(std::function<void()> listener);

private:
    std::function<void()> terminate_;
    Listener listener_;
    std::function<void()> sleepHandledListener_;
};

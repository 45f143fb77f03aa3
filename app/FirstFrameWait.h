#pragma once

#include <QObject>
#include <chrono>
#include <functional>

class QQuickWindow;

// Runs an action once the window has shown its first frame, so that starting the services never delays
// the first paint. A window that stays hidden (started at login) draws no frame: then, and when no frame
// comes within the bound, the action runs anyway.
class FirstFrameWait : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds frameBound{1000};

    // `window` may be none; the action then runs on the next turn of the event loop.
    static void run(QQuickWindow* window, std::function<void()> action);

private:
    FirstFrameWait(QQuickWindow* window, std::function<void()> action);
    void fire();

    std::function<void()> action_;
};

#pragma once

#include "core/async/Completion.h"
#include "gallery/session/WakeLock.h"

#include <functional>
#include <memory>
#include <stdexcept>

// A wake lock that counts its calls; `failing` makes both throw, as a desktop without the service does.
class FakeWakeLock : public WakeLock {
public:
    QCoro::Task<> turnOn() override {
        ++onCalls;
        if (pending) {
            const std::shared_ptr<Completion> waiting = pending;
            co_await waiting->wait();
        }
        if (whileTurningOn)
            whileTurningOn();
        if (failing)
            throw std::runtime_error("org.freedesktop.ScreenSaver is not provided");
        held = true;
        co_return;
    }
    QCoro::Task<> turnOff() override {
        ++offCalls;
        if (pendingOff) {
            const std::shared_ptr<Completion> waiting = pendingOff;
            co_await waiting->wait();
        }
        if (failing)
            throw std::runtime_error("org.freedesktop.ScreenSaver is not provided");
        held = false;
        co_return;
    }

    bool failing = false;
    // When set, turning on (or off) waits until it completes, as over a slow session bus.
    std::shared_ptr<Completion> pending;
    std::shared_ptr<Completion> pendingOff;
    // Runs inside turnOn, as whatever else happens while the desktop answers.
    std::function<void()> whileTurningOn;
    bool held = false;
    int onCalls = 0;
    int offCalls = 0;
};

#pragma once

#include "core/async/SerialChain.h"
#include "gallery/session/WakeLock.h"

#include <QDBusConnection>
#include <optional>

// The wake lock of the desktop's screen saver ("org.freedesktop.ScreenSaver" on the session bus): an
// inhibition held by its cookie. Turning on and off take effect in the order they are called, so that an
// off called while the inhibition is still being asked for releases it, and two ons ask once.
class ScreenSaverWakeLock : public WakeLock {
public:
    explicit ScreenSaverWakeLock(QDBusConnection bus);

    QCoro::Task<> turnOn() override;
    QCoro::Task<> turnOff() override;

private:
    QCoro::Task<> inhibit();
    QCoro::Task<> uninhibit();

    QDBusConnection bus_;
    std::optional<uint> cookie_;
    SerialChain order_;
};

#pragma once

#include "gallery/session/WakeLock.h"

#include <QDBusConnection>
#include <optional>

// The wake lock of the desktop's screen saver ("org.freedesktop.ScreenSaver" on the session bus): an
// inhibition held by its cookie.
class ScreenSaverWakeLock : public WakeLock {
public:
    explicit ScreenSaverWakeLock(QDBusConnection bus);

    QCoro::Task<> turnOn() override;
    QCoro::Task<> turnOff() override;

private:
    QDBusConnection bus_;
    std::optional<uint> cookie_;
};

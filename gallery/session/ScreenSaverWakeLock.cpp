#include "gallery/session/ScreenSaverWakeLock.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <qcoro/qcorodbuspendingcall.h>
#include <stdexcept>

namespace {

QDBusMessage screenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(QDBusConnection bus)
    : bus_(std::move(bus)) {}

QCoro::Task<> ScreenSaverWakeLock::turnOn() {
    if (cookie_)
        co_return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Vistrela") << QStringLiteral("Showing a slideshow");
    const QDBusPendingCall pending = bus_.asyncCall(call);
    co_await pending;
    const QDBusPendingReply<uint> reply = pending;
    if (reply.isError())
        throw std::runtime_error(reply.error().message().toStdString());
    if (!cookie_)
        cookie_ = reply.value();
}

QCoro::Task<> ScreenSaverWakeLock::turnOff() {
    if (!cookie_)
        co_return;
    const uint cookie = *cookie_;
    cookie_.reset();
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    const QDBusPendingCall pending = bus_.asyncCall(call);
    co_await pending;
    const QDBusPendingReply<> reply = pending;
    if (reply.isError())
        throw std::runtime_error(reply.error().message().toStdString());
}

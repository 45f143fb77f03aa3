/*
 * Asks the desktop's screen saver over D-Bus to hold off and later releases that request by its
 * cookie. Both directions run through one serial chain, so the cookie is read and written by one
 * step at a time.
 */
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
    QCoro::Task<> inhibiting = order_.run([this] { return inhibit(); });
    co_await std::move(inhibiting);
}

QCoro::Task<> ScreenSaverWakeLock::turnOff() {
    QCoro::Task<> releasing = order_.run([this] { return uninhibit(); });
    co_await std::move(releasing);
}

QCoro::Task<> ScreenSaverWakeLock::inhibit() {
    // A cookie means that the inhibition is already held; a second one would replace it and leave
    // the first without a release.
    if (cookie_)
        co_return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Vistrela") << QStringLiteral("Showing a slideshow");
    const QDBusPendingCall pending = bus_.asyncCall(call);
    co_await pending;
    // The call has finished by now, so reading it does not block. A reply of another type than
    // uint also counts as an error.
    const QDBusPendingReply<uint> reply = pending;
    if (reply.isError())
        throw std::runtime_error(reply.error().message().toStdString());
    cookie_ = reply.value();
}

QCoro::Task<> ScreenSaverWakeLock::uninhibit() {
    if (!cookie_)
        co_return;
    const uint cookie = *cookie_;
    // Dropped before the call, so even after a failed release the next turnOn asks for a new
    // inhibition.
    cookie_.reset();
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    const QDBusPendingCall pending = bus_.asyncCall(call);
    co_await pending;
    const QDBusPendingReply<> reply = pending;
    if (reply.isError())
        throw std::runtime_error(reply.error().message().toStdString());
}

/*
 * Finds a display name for this computer by asking hostnamed over the system bus, and falls back
 * to the machine's host name. Every failure of the bus call is turned into an empty text, which is
 * what triggers the fallback.
 */
#include "core/settings/ComputerName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSysInfo>
#include <qcoro/qcorodbuspendingcall.h>

namespace {

// hostnamed is started on demand by the system bus; a bus that does not answer must not hold up start-up.
constexpr int hostnamedTimeoutMs = 2000;

QCoro::Task<QString> prettyHostname() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        co_return QString();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    const QDBusPendingCall pending = bus.asyncCall(call, hostnamedTimeoutMs);
    const QDBusMessage reply = co_await pending;
    // An error or a timeout also comes back as a message, so its type is checked before the
    // arguments are read.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return QString();
    // Properties.Get wraps its result in a variant. A name of spaces alone trims to empty and
    // counts as unset.
    co_return reply.arguments().constFirst().value<QDBusVariant>().variant().toString().trimmed();
}

} // namespace

QCoro::Task<QString> computerName() {
    const QString pretty = co_await prettyHostname();
    if (!pretty.isEmpty())
        co_return pretty;
    co_return QSysInfo::machineHostName().trimmed();
}

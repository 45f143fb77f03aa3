/*
 * Turns logind's D-Bus signals into event texts and holds a delay lock around sleep. The
 * constructor subscribes and asks for the lock. On sleep, deliver() passes the text on, and
 * releaseInhibitor() then runs from the channel's listener, from the sleepGrace_ timer or directly
 * from onPrepareForSleep(); on wake the lock is requested again. The release may run more than
 * once, since clearing an empty descriptor does nothing.
 */
#include "host/SystemEventSource.h"

#include "core/logging/Logger.h"
#include "core/platform/DesktopEventChannel.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

SystemEventSource::SystemEventSource(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {
    sleepGrace_.setSingleShot(true);
    sleepGrace_.setInterval(sleepGraceMilliseconds);
    connect(&sleepGrace_, &QTimer::timeout, this, &SystemEventSource::releaseInhibitor);
    // The listener captures this, so the destructor has to clear it from the channel, which
    // outlives this object.
    DesktopEventChannel::instance().setSleepHandledListener([this] { releaseInhibitor(); });

    const Logger logger(QStringLiteral("WindowWatcher"));
    if (!bus_.isConnected()) {
        logger.info(QStringLiteral("No system bus: sleep and shutdown notifications are off"));
        return;
    }
    // Both subscriptions are tried before either result is tested, so one can work without the
    // other.
    const bool sleepConnected =
        bus_.connect(login1Service, login1Path, login1Manager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(onPrepareForSleep(bool)));
    const bool shutdownConnected =
        bus_.connect(login1Service, login1Path, login1Manager, QStringLiteral("PrepareForShutdown"), this,
                     SLOT(onPrepareForShutdown(bool)));
    if (!sleepConnected || !shutdownConnected)
        logger.info(QStringLiteral("Sleep and shutdown notifications are unavailable"));
    takeInhibitor();
}

SystemEventSource::~SystemEventSource() {
    DesktopEventChannel::instance().setSleepHandledListener({});
}

void SystemEventSource::onPrepareForSleep(bool start) {
    if (start) {
        const bool announcing = DesktopEventChannel::instance().hasListener();
        // Started before deliver(), so that a release made during the delivery also stops the
        // timer. If nobody reports the sleep as handled, the lock goes after 3000 ms.
        sleepGrace_.start();
        deliver(QStringLiteral("sleep"));
        // Before App listens nobody sends the exit announcement, so the suspend need not wait.
        if (!announcing)
            releaseInhibitor();
    } else {
        sleepGrace_.stop();
        // Requested before "woke_up" goes out, to be ready for the next sleep.
        takeInhibitor();
        deliver(QStringLiteral("woke_up"));
    }
}

void SystemEventSource::onPrepareForShutdown(bool start) {
    // False means that a shutdown was called off, which has no event text.
    if (start)
        deliver(QStringLiteral("terminate_app"));
}

void SystemEventSource::deliver(const QString& event) {
    emit eventDelivered(event);
    DesktopEventChannel::instance().deliver(event);
}

void SystemEventSource::takeInhibitor() {
    // A lock still held is kept, so a wake after an unreleased sleep does not ask for a second
    // one.
    if (inhibitor_.isValid() || !bus_.isConnected())
        return;
    QDBusMessage request =
        QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager, QStringLiteral("Inhibit"));
    // The lock covers sleep and shutdown; "delay" postpones them for a limited time and cannot
    // forbid them.
    request << QStringLiteral("sleep:shutdown") << QStringLiteral("Vistrela")
            << QStringLiteral("Tell nearby devices that this one leaves the network")
            << QStringLiteral("delay");
    // The call does not block start-up; holdsInhibitor() stays false until the reply arrives. The
    // watcher is a child of this object, so no reply reaches a destroyed one.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // Deleted later because the watcher is still emitting its own signal here.
        call->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        if (reply.isError()) {
            Logger(QStringLiteral("WindowWatcher"))
                .info(QStringLiteral("No sleep inhibitor: ") + reply.error().message());
            return;
        }
        // Keeping the descriptor open is what holds the lock.
        inhibitor_ = reply.value();
    });
}

void SystemEventSource::releaseInhibitor() {
    sleepGrace_.stop();
    // Closing our copy of the descriptor is what lets logind go on.
    inhibitor_ = QDBusUnixFileDescriptor();
}

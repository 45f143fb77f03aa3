/*
 * Sends this device's announcements over UDP multicast and answers those of other devices. Each
 * announcement passes the checks in `announce` and goes out from a short-lived socket in
 * `sendCopies`. Starting and stopping the listener is queued on one serial chain, and
 * `applyMulticastSettings` decides which of the two is due. Received datagrams go from the
 * socket's signal to `handleDatagram`, which updates the registry and introduces the peer. Both
 * directions share the cached interface list, and coroutines that resume after a wait check that
 * the service still exists before using its members.
 */
#include "network/multicast/MulticastService.h"

#include "core/async/EventBoundary.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "network/discovery/DiscoveryProbes.h"
#include "network/multicast/AnnouncementPayload.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/EndpointRefresh.h"
#include "network/server/ServerService.h"

#include <QHostAddress>
#include <QPointer>
#include <stdexcept>

namespace {

// Qt would delete a listener inside the signal it is emitting; it goes on the next turn instead.
void dispose(std::unique_ptr<ListenerSocket> socket) {
    if (!socket)
        return;
    socket->close();
    // Ownership passes from the unique pointer to Qt's event loop, so the object is deleted once.
    socket.release()->deleteLater();
}

// `finished` and `answered` give the chain's lambdas a completed task to return when there is
// nothing to wait for.
QCoro::Task<> finished() {
    co_return;
}

QCoro::Task<bool> answered(bool value) {
    co_return value;
}

// Throws on text that is not an IP address, so that a bad setting is reported instead of passed on
// as a null address.
QHostAddress parseGroup(const QString& text) {
    QHostAddress group;
    if (!group.setAddress(text))
        throw std::invalid_argument(("Invalid multicast group " + text).toStdString());
    return group;
}

} // namespace

MulticastService::MulticastService(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

MulticastService::~MulticastService() {
    // Cancelled before the close, so that a signal raised by closing no longer reaches this
    // object.
    listenerSubscription_.cancel();
    if (listenerSocket_)
        listenerSocket_->close();
}

// The running port wins over the setting: a server on 5001 with 5000 configured gives 5001. The
// setting counts while the server is stopped.
int MulticastService::currentTcpPort() const {
    return serverPort().value_or(settings().port);
}

std::optional<int> MulticastService::serverPort() const {
    return dependencies_.server.get()->runningPort();
}

bool MulticastService::discoverable() const {
    return dependencies_.registry.get()->state().discoverable;
}

const SettingsState& MulticastService::settings() const {
    return dependencies_.settings->state();
}

int MulticastService::multicastPort() const {
    return settings().multicastPort.value_or(settings().port);
}

void MulticastService::addLog(const QString& line) const {
    dependencies_.networkLog->addLog(line);
}

// An exit announcement passes both checks. `force` skips the time gap alone, not the need to be
// discoverable with a running server. With the last announcement at 20 s, an unforced one at 26 s
// is dropped, while one at 30 s goes out because 10 s is not below the gap.
QCoro::Task<> MulticastService::announce(AnnounceOptions options) {
    if (!options.exit && (!discoverable() || !serverPort()))
        co_return;
    if (!options.exit && !options.force && lastAnnouncementAt_ &&
        dependencies_.clock->monotonicNow() - *lastAnnouncementAt_ < announcementGap)
        co_return;
    co_await sendCopies(options);
}

QCoro::Task<> MulticastService::sendCopies(AnnounceOptions options) {
    // Group and port are copied before the first wait, so the copies of a burst share one target
    // even if the settings change meanwhile.
    const QString groupText = settings().multicastGroup;
    const int port = multicastPort();
    const Lifetime::Guard alive = lifetime_.guard();
    std::unique_ptr<AnnouncementSocket> socket;
    try {
        socket = dependencies_.sockets->createAnnouncementSocket();
        socket->bind();
        const QByteArray payload = buildAnnouncementPayload(
            dependencies_.ownFingerprint, options.exit ? std::nullopt : std::optional<int>(currentTcpPort()));
        const QHostAddress group = parseGroup(groupText);
        // An exit goes out as one copy, even with `burst` set.
        const int copies = options.burst && !options.exit ? burstCopies : 1;
        const QList<MulticastInterface> interfaces = multicastInterfaces();
        QStringList sentVia;
        const auto noteSent = [&sentVia](const QString& via) {
            if (!sentVia.contains(via))
                sentVia.append(via);
        };
        // Noted before the first copy, so an unforced announcement made during the burst already
        // falls within the gap. A failed bind or a bad group throws earlier and leaves the old
        // time, so it does not hold back the next attempt. An exit does not count.
        if (!options.exit)
            lastAnnouncementAt_ = dependencies_.clock->monotonicNow();
        // Three copies leave at about 0, 120 and 240 ms; there is no wait after the last.
        for (int copy = 0; copy < copies; ++copy) {
            bool sentThisCopy = false;
            for (const MulticastInterface& interface : interfaces) {
                // Caught for each interface, so one that fails does not keep the copy from the
                // others.
                try {
                    socket->setMulticastInterface(interface.firstUsableIpv4());
                    if (socket->send(payload, group, static_cast<quint16>(port)) == payload.size()) {
                        noteSent(interface.name);
                        sentThisCopy = true;
                    }
                } catch (...) {
                    logger_.warning(QStringLiteral("Failed to send multicast on ") + interface.name,
                                    describeCurrentException());
                }
            }
            // When no interface took the whole payload, or none is listed, the copy is tried once
            // more without choosing an interface. A throw here reaches the outer handler and ends
            // the burst.
            if (!sentThisCopy && socket->send(payload, group, static_cast<quint16>(port)) == payload.size())
                noteSent(QStringLiteral("default route"));
            if (copy + 1 < copies) {
                co_await dependencies_.clock->sleep(burstSpacing);
                // The service may have been destroyed during the sleep, and the next lines use its
                // members.
                if (!alive.alive())
                    co_return;
            }
        }
        const QString via =
            sentVia.isEmpty() ? QStringLiteral("no interface") : sentVia.join(QStringLiteral(", "));
        const QString target = groupText + QLatin1Char(':') + QString::number(port);
        addLog(options.exit ? QStringLiteral("[UDP] Exit announcement to %1 via %2").arg(target, via)
                            : QStringLiteral("[UDP] Announcement to %1; TCP endpoint %2 via %3")
                                  .arg(target, QString::number(currentTcpPort()), via));
        // Forgetting the error on success means the same failure is told again if it returns
        // later.
        announcementFailure_.reset();
    } catch (...) {
        if (!alive.alive())
            co_return;
        // Offline, every announcement fails the same way: the failure is told when it starts or changes.
        const QString error = describeCurrentException();
        if (announcementFailure_ != error) {
            logger_.warning(QStringLiteral("Failed to send multicast announcement"), error);
            addLog(QStringLiteral("[UDP] Announcement failed: ") + error);
        }
        announcementFailure_ = error;
    }
    if (socket)
        socket->close();
}

void MulticastService::announceInBackground(bool force, bool burst) {
    if (!discoverable())
        return;
    runGuarded(announce({force, burst, false}), logger_,
               QStringLiteral("Failed to send multicast announcement"));
}

QCoro::Task<> MulticastService::announceExit() {
    co_await announce({false, false, true});
}

QCoro::Task<bool> MulticastService::applyMulticastSettings() {
    // Dropped first, so the restarted listener joins the interfaces present now and not a list up
    // to five seconds old.
    invalidateInterfaces();
    const Lifetime::Guard alive = lifetime_.guard();
    if (discoverable() && settings().multicastScan) {
        co_await restartListener();
        if (!alive.alive())
            co_return true;
        if (serverPort()) {
            // Held in this coroutine across the wait, so the refresher stays alive until its task
            // is done.
            const std::shared_ptr<EndpointRefresh> refresh = dependencies_.endpointRefresh.get();
            QCoro::Task<> refreshing = refresh->refreshKnownEndpoints(true);
            co_await std::move(refreshing);
            if (!alive.alive())
                co_return true;
            // Forced, because a recent announcement must not suppress this one. It runs on by
            // itself and is not waited for.
            runGuarded(announce({true, false, false}), logger_,
                       QStringLiteral("Failed to send multicast announcement"));
        }
        co_return true;
    }
    co_await shutdownListener();
    co_return false;
}

// A list read at 12 s is still returned at 16 s and read again at 17 s, since an age of exactly 5
// s is no longer fresh.
QList<MulticastInterface> MulticastService::multicastInterfaces() {
    const std::chrono::milliseconds now = dependencies_.clock->monotonicNow();
    if (interfaceCache_ && interfaceCacheAt_ && now - *interfaceCacheAt_ < interfaceCacheAge)
        return *interfaceCache_;
    interfaceCache_ = usableMulticastInterfaces(dependencies_.interfaces->interfaces());
    interfaceCacheAt_ = now;
    return *interfaceCache_;
}

void MulticastService::invalidateInterfaces() {
    interfaceCache_.reset();
    interfaceCacheAt_.reset();
}

QCoro::Task<> MulticastService::restartListener() {
    // The operation may wait its turn in the chain while the service is destroyed; the pointer
    // then turns null and the lambda does nothing.
    QPointer<MulticastService> self(this);
    return operationChain_.run(
        [self]() -> QCoro::Task<> { return self ? self->startListener() : finished(); });
}

QCoro::Task<bool> MulticastService::shutdownListener() {
    QPointer<MulticastService> self(this);
    // Gives false when the service is gone by the time the operation runs.
    return operationChain_.run(
        [self]() -> QCoro::Task<bool> { return answered(self && self->stopListener()); });
}

QCoro::Task<> MulticastService::startListener() {
    // Checked when the operation's turn comes, since discovery may have been hidden while it was
    // queued.
    if (!discoverable())
        co_return;
    // The old listener must be closed before the new one binds to the port. The result also picks
    // the wording of the log line below.
    const bool wasRunning = stopListener();
    try {
        const int port = multicastPort();
        std::optional<BoundListener> bound = bindAndJoin(settings().multicastGroup, port);
        // `bindAndJoin` has already logged the reason; the service stays without a listener.
        if (!bound)
            co_return;
        listenerSocket_ = std::move(bound->socket);
        // Connected after binding and joining, so an error signalled during those steps is not
        // reported a second time by `onListenerError`.
        listenerSubscription_.add(connect(listenerSocket_.get(), &ListenerSocket::readyRead, this,
                                          &MulticastService::onListenerEvent));
        listenerSubscription_.add(connect(listenerSocket_.get(), &ListenerSocket::failed, this,
                                          &MulticastService::onListenerError));
        listening_ = true;
        const QString via = bound->joinedNames.isEmpty() ? QStringLiteral("no interface")
                                                         : bound->joinedNames.join(QStringLiteral(", "));
        addLog((wasRunning ? QStringLiteral("[UDP] Restarting multicast listener on %1 via %2")
                           : QStringLiteral("[UDP] Starting multicast listener on %1 via %2"))
                   .arg(QString::number(port), via));
    } catch (...) {
        const QString error = describeCurrentException();
        listenerSubscription_.cancel();
        listening_ = false;
        dispose(std::move(listenerSocket_));
        logger_.warning(QStringLiteral("Failed to start multicast listener"), error);
        addLog(QStringLiteral("[UDP] Listener startup failed: ") + error);
    }
}

// A failed bind gives no listener, while a failed join costs just that interface. Even with no
// interface joined the bound socket is returned, and the caller logs "no interface".
std::optional<MulticastService::BoundListener> MulticastService::bindAndJoin(const QString& group, int port) {
    std::unique_ptr<ListenerSocket> socket;
    QList<MulticastInterface> interfaces;
    try {
        socket = dependencies_.sockets->createListenerSocket();
        socket->bind(static_cast<quint16>(port));
        interfaces = multicastInterfaces();
    } catch (...) {
        logger_.warning(QStringLiteral("Failed to bind socket"), describeCurrentException());
        // The socket is null here if creating it threw; `dispose` accepts that.
        dispose(std::move(socket));
        return std::nullopt;
    }
    QStringList joined;
    for (const MulticastInterface& interface : interfaces) {
        try {
            socket->join(parseGroup(group), interface);
            joined.append(interface.name);
        } catch (...) {
            logger_.warning(QStringLiteral("Failed to join multicast on ") + interface.name,
                            describeCurrentException());
        }
    }
    if (joined.isEmpty())
        logger_.warning(QStringLiteral("No network interfaces joined multicast group ") + group);
    socket->limitToLink();
    return BoundListener{std::move(socket), joined};
}

// Runs without waiting and may be called with no listener: `dispose` ignores a null socket. Moving
// the socket out leaves the member null, and the cancelled subscription is filled again by the
// next start.
bool MulticastService::stopListener() {
    const bool wasRunning = listening_ || listenerSocket_ != nullptr;
    listenerSubscription_.cancel();
    listening_ = false;
    dispose(std::move(listenerSocket_));
    return wasRunning;
}

void MulticastService::onListenerEvent() {
    ListenerSocket* socket = listenerSocket_.get();
    if (socket == nullptr)
        return;
    // The waiting datagrams are read into a local list before the first is handled, so handling
    // does not depend on the socket. If reading throws, the list stays empty and the loop below
    // does nothing.
    std::vector<ReceivedDatagram> datagrams;
    try {
        datagrams = socket->readPending();
    } catch (...) {
        // The warning is dropped if the listener was replaced or stopped during the read.
        if (listenerSocket_.get() == socket)
            logger_.warning(QStringLiteral("Failed to read multicast datagram"), describeCurrentException());
    }
    for (ReceivedDatagram& datagram : datagrams)
        runGuarded(handleDatagram(std::move(datagram.data), datagram.sender.toString()), logger_,
                   QStringLiteral("Failed to handle multicast datagram"));
}

void MulticastService::onListenerError(const QString& error) {
    logger_.warning(QStringLiteral("Multicast listener failed"), error);
    addLog(QStringLiteral("[UDP] Listener failed: ") + error);
}

// Both arguments are taken by value, so the coroutine still owns them after `onListenerEvent` has
// returned.
QCoro::Task<> MulticastService::handleDatagram(QByteArray datagram, QString senderIp) {
    try {
        const std::optional<AnnouncementFields> fields = parseAnnouncement(datagram);
        if (!fields || fields->fingerprint == dependencies_.ownFingerprint)
            co_return;
        if (!discoverable() || !serverPort())
            co_return;
        // Decided before the port is parsed, since an exit announcement is built without one. It
        // is logged only if a device was actually removed.
        if (fields->isExit()) {
            if (dependencies_.registry.get()->removeDevice(senderIp, fields->fingerprint))
                addLog(QStringLiteral("[UDP] Exit announcement from ") + senderIp);
            co_return;
        }
        bool parsed = false;
        const int port = fields->endpoint.toInt(&parsed, 10);
        // "70000" is a number but out of range, "0" is refused and "abc" does not parse; 65535 is
        // the highest port that passes.
        if (!parsed || port < 1 || port > 65535) {
            addLog(QStringLiteral("[UDP] Announcement from %1 with invalid TCP port %2")
                       .arg(senderIp, fields->endpoint));
            co_return;
        }
        addLog(QStringLiteral("[UDP] Announcement from %1; TCP endpoint %1:%2")
                   .arg(senderIp, QString::number(port)));
        // Marked before the introduction, so the presence is noted even if the peer does not
        // answer.
        dependencies_.registry.get()->markUdpPresence(fields->fingerprint);
        const std::shared_ptr<DiscoveryProbes> probes = dependencies_.probes.get();
        QCoro::Task<std::optional<Device>> introduction = probes->hello(senderIp, port, fields->fingerprint);
        co_await std::move(introduction);
    } catch (...) {
        addLog(QStringLiteral("[UDP] ") + describeCurrentException());
    }
}

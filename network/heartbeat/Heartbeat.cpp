/*
 * Probes known devices in passes and removes those that no longer answer. The period timer, a
 * registry request and the re-check timer all lead to heartbeatTick, which starts a pass or, if
 * one is running, arms a re-check. A pass prunes stale devices, picks pending ones before due
 * ones, probes them through a task pool and hands each result to onHeartbeatResult, which updates
 * or removes the device in the registry. heartbeatFuture_ marks the running pass, and since probes
 * outlive a single call, the coroutines check that the heartbeat still exists after waiting.
 */
#include "network/heartbeat/Heartbeat.h"

#include "core/async/Completion.h"
#include "core/async/EventBoundary.h"
#include "core/async/TaskPool.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "network/registry/RecordWhileDiscoverable.h"
#include "network/scan/EndpointRefresh.h"
#include "network/server/ServerService.h"

#include <QPointer>

Heartbeat::Heartbeat(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , registry_(std::move(dependencies.registry))
    , probes_(std::move(dependencies.probes))
    , networkLog_(std::move(dependencies.networkLog))
    , sessionPeers_(std::move(dependencies.sessionPeers))
    , server_(std::move(dependencies.server))
    , endpointRefresh_(std::move(dependencies.endpointRefresh))
    , clock_(std::move(dependencies.clock))
    , concurrency_(dependencies.concurrency) {
    connect(registry_.get(), &NearbyDevicesNotifier::heartbeatRequested, this, &Heartbeat::heartbeatTick);
    connect(registry_.get(), &NearbyDevicesNotifier::changed, this,
            &Heartbeat::cancelRecheckWhenNothingPends);
}

Heartbeat::~Heartbeat() = default;

void Heartbeat::startHeartbeatTimer() {
    heartbeatTimer_ = clock_->createTimer();
    ClockTimer* timer = heartbeatTimer_.get();
    // The timer is started again before the tick, so the next period does not depend on what the
    // tick does.
    connect(timer, &ClockTimer::timeout, this, [this, timer] {
        timer->start(period);
        heartbeatTick();
    });
    timer->start(period);
}

bool Heartbeat::isPassAllowed() const {
    return server_.get()->state().has_value() && !endpointRefresh_.get()->isRunning();
}

void Heartbeat::heartbeatTick() {
    // A tick during a pass is not queued; it leads to another pass only through the re-check, and
    // so only if a lost device is pending.
    if (heartbeatFuture_) {
        scheduleRecheck();
        return;
    }
    auto done = std::make_shared<Completion>();
    // Set before runPass starts, because a pass with nothing to do can finish inside that call.
    // Set afterwards, the mark would stay and block every later tick.
    heartbeatFuture_ = done;
    runPass(this, done);
}

// Static and holding a QPointer, as the heartbeat may be destroyed while the pass waits; self is
// tested again after the wait.
QCoro::Task<> Heartbeat::runPass(QPointer<Heartbeat> self, std::shared_ptr<Completion> done) {
    try {
        QCoro::Task<> pass = self->heartbeatPass();
        co_await std::move(pass);
    } catch (...) {
        if (self)
            self->logger_.warning(QStringLiteral("Heartbeat pass failed"), describeCurrentException());
    }
    if (self) {
        // Cleared before done completes, so whoever waited for the pass finds isPassRunning()
        // false. The re-check then covers devices reported lost while the pass ran.
        if (self->heartbeatFuture_ == done)
            self->heartbeatFuture_.reset();
        self->scheduleRecheck();
    }
    // Runs even when the heartbeat is gone, so that waiters are not left hanging.
    done->complete();
}

QCoro::Task<> Heartbeat::waitForPass() const {
    // The local copy keeps the completion alive after runPass resets the member.
    if (std::shared_ptr<Completion> running = heartbeatFuture_)
        co_await running->wait();
}

// Called directly, this does not set heartbeatFuture_, so isPassRunning() and waitForPass() know
// nothing of it; heartbeatTick is the way in that keeps passes apart.
QCoro::Task<> Heartbeat::heartbeatPass() {
    if (!registry_->state().discoverable || registry_->state().scanningNow || !isPassAllowed())
        co_return;
    // Pruning first spares probes for devices that are going anyway, and it can empty the list,
    // hence the second check.
    pruneStaleDevices();
    if (registry_->state().devices.isEmpty())
        co_return;
    const Instant now = clock_->monotonicNow();
    const QSet<QString> peers = sessionPeers_();
    QList<Device> candidates;
    for (const Device& device : registry_->state().devices) {
        if (!peers.contains(device.fingerprint))
            candidates.append(device);
    }
    QList<Device> chosen;
    // Pending devices take the places first and skip the due check. With a concurrency of 3, two
    // pending and five due devices, this pass probes both pending ones and one due one; the other
    // four are not marked as checked and stay due for a later pass.
    for (const Device& device : candidates) {
        if (chosen.size() >= concurrency_)
            break;
        if (registry_->pendingFingerprints().contains(device.fingerprint))
            chosen.append(device);
    }
    for (const Device& device : candidates) {
        if (chosen.size() >= concurrency_)
            break;
        if (!chosen.contains(device) && isHeartbeatDue(device, now))
            chosen.append(device);
    }
    if (chosen.isEmpty())
        co_return;

    const Instant start = clock_->monotonicNow();
    std::vector<TaskPool<HeartbeatResult>::Task> tasks;
    QPointer<Heartbeat> self(this);
    for (const Device& device : chosen)
        tasks.push_back([self, device, start] { return probeDevice(self, device, start); });
    std::shared_ptr<TaskPool<HeartbeatResult>> pool =
        TaskPool<HeartbeatResult>::start(concurrency_, std::move(tasks));
    QCoro::Task<> recording = recordWhileDiscoverable(
        std::move(pool), lifetime_.guard(), *registry_,
        [this](const HeartbeatResult& result) { onHeartbeatResult(result.probed, result.check); });
    co_await std::move(recording);
}

QCoro::Task<Heartbeat::HeartbeatResult> Heartbeat::probeDevice(QPointer<Heartbeat> self, Device device,
                                                               Instant start) {
    if (!self)
        co_return HeartbeatResult{device, EndpointCheck{device.ip, std::nullopt}};
    // Noted with the pass's start and before the answer. A check at 0 s is then due again at the
    // 30 s tick; noted on an answer at 0.4 s, only 29.6 s would have passed and it would wait
    // until 45 s.
    self->registry_->noteHeartbeatCheck(device.fingerprint, start);
    QCoro::Task<EndpointCheck> check = self->checkEndpoint(device.ip, device.port, device.fingerprint);
    EndpointCheck result = co_await std::move(check);
    co_return HeartbeatResult{device, result};
}

QCoro::Task<EndpointCheck> Heartbeat::checkEndpoint(QString ip, int port, QString fingerprint) {
    if (!registry_->state().discoverable)
        co_return EndpointCheck{ip, std::nullopt};
    logger_.fine(QStringLiteral("Checking ") + ip);
    // Taken before the wait, because afterwards the members may be gone. For the same reason alive
    // is tested ahead of registry_ below, and probes is held in a local.
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<DiscoveryProbes> probes = probes_.get();
    std::optional<Device> device = co_await probes->getInfo(ip, port, fingerprint);
    if (!alive.alive() || !registry_->state().discoverable)
        device.reset();
    co_return EndpointCheck{ip, device};
}

void Heartbeat::onHeartbeatResult(const Device& probed, const EndpointCheck& check) {
    if (check.device) {
        registry_->upsertDevice(*check.device);
        return;
    }
    const int failures = registry_->noteFailedHeartbeat(probed.fingerprint);
    const Instant now = clock_->monotonicNow();
    const std::optional<DevicePresence> presence = registry_->presenceOf(probed.fingerprint);
    const bool recent = presence && NearbyDevicesNotifier::hasRecentPassivePresence(*presence, now);
    // With a recent passive sign, a failure count of 1 is below 2 and the device stays, while a
    // count of 2 removes it. Without one, 1 is not below 1 and it goes at once. A stale device
    // goes whatever the count.
    const int tolerated = recent ? 2 : 1;
    if (failures < tolerated && !isStale(probed, now))
        return;
    networkLog_->addLog(QStringLiteral("[TCP] Removed %1, %2 after %3 failed heartbeat checks")
                            .arg(probed.alias, check.ip, QString::number(failures)));
    registry_->removeDevice(check.ip);
}

// No known contact counts as stale. The limit itself does not: at exactly 600 s the device stays,
// beyond it the device is stale.
bool Heartbeat::isStale(const Device& device, Instant now) const {
    const std::optional<Instant> contact = registry_->lastContactOf(device, now);
    return !contact || now - *contact > contactLimit;
}

// A device without a presence record or an earlier check is due at once, as is a stale one.
// Otherwise the time since the last check decides, and reaching the interval exactly is enough: 30
// s, or 180 s with a recent passive sign.
bool Heartbeat::isHeartbeatDue(const Device& device, Instant now) const {
    const std::optional<DevicePresence> presence = registry_->presenceOf(device.fingerprint);
    if (!presence)
        return true;
    if (isStale(device, now))
        return true;
    if (!presence->lastHeartbeatCheck)
        return true;
    const std::chrono::milliseconds interval = NearbyDevicesNotifier::hasRecentPassivePresence(*presence, now)
                                                   ? checkIntervalWithPassiveSign
                                                   : checkInterval;
    return now - *presence->lastHeartbeatCheck >= interval;
}

void Heartbeat::pruneStaleDevices() {
    const Instant now = clock_->monotonicNow();
    registry_->prunePresenceRecords(now);
    if (registry_->state().devices.isEmpty())
        return;
    const QSet<QString> peers = sessionPeers_();
    // The addresses are collected first because removeDevice changes the list this loop walks
    // through.
    QStringList stale;
    for (const Device& device : registry_->state().devices) {
        if (!peers.contains(device.fingerprint) && isStale(device, now))
            stale.append(device.ip);
    }
    for (const QString& ip : stale)
        registry_->removeDevice(ip);
    cancelRecheckWhenNothingPends();
}

void Heartbeat::scheduleRecheck() {
    // An armed timer is left running, so repeated ticks cannot keep pushing the re-check back.
    if (recheckTimer_ && recheckTimer_->isActive())
        return;
    if (!hasPendingRecheck())
        return;
    if (!recheckTimer_) {
        recheckTimer_ = clock_->createTimer();
        connect(recheckTimer_.get(), &ClockTimer::timeout, this, [this] {
            // A device that stopped pending without a published change cancels the re-check here.
            if (!registry_->pendingFingerprints().isEmpty())
                heartbeatTick();
        });
    }
    recheckTimer_->start(recheckDelay);
}

// A pending fingerprint counts only if its device is still listed and is not a session peer, since
// a pass would not probe it otherwise and the re-check would be for nothing.
bool Heartbeat::hasPendingRecheck() const {
    const QSet<QString>& pending = registry_->pendingFingerprints();
    if (pending.isEmpty())
        return false;
    const QSet<QString> peers = sessionPeers_();
    for (const Device& device : registry_->state().devices) {
        if (pending.contains(device.fingerprint) && !peers.contains(device.fingerprint))
            return true;
    }
    return false;
}

bool Heartbeat::isRecheckArmed() const {
    return recheckTimer_ && recheckTimer_->isActive();
}

// Runs on registry changes and after pruning, since either may have removed the last pending
// device.
void Heartbeat::cancelRecheckWhenNothingPends() {
    if (recheckTimer_ && registry_->pendingFingerprints().isEmpty())
        recheckTimer_->stop();
}

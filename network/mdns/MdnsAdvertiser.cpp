/*
 * Publishes this device over DNS-SD and keeps that registration in step with what callers asked
 * for. advertise() starts one attempt and shares its Completion, so later callers and stopNow()
 * can wait for the same start. wantedPort_ records the wish separately from broadcast_, the
 * registration itself: a stream failure drops the registration but keeps the wish, and
 * resumeAfterDaemonReturn() acts on it. Failures end in the logs instead of reaching callers.
 */
#include "network/mdns/MdnsAdvertiser.h"

#include "core/async/Completion.h"
#include "core/async/EventBoundary.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "network/mdns/EndpointRanking.h"
#include "network/mdns/MdnsGuarded.h"
#include "network/mdns/MdnsNames.h"
#include "network/records/ProtocolVersion.h"

#include <QPointer>

namespace {

// Qt would delete a registration inside the signal it is emitting; it goes on the next turn instead.
void dispose(std::unique_ptr<DnsSdRegistration> registration) {
    if (registration)
        registration.release()->deleteLater();
}

} // namespace

MdnsAdvertiser::MdnsAdvertiser(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

// The signals are cut before stop(), so no handler runs on an object that is being destroyed.
MdnsAdvertiser::~MdnsAdvertiser() {
    broadcastSubscription_.cancel();
    if (broadcast_)
        broadcast_->stop();
}

QCoro::Task<> MdnsAdvertiser::advertise(int port) {
    // Recorded before the early return, so the wish stands even when nothing new is started. A
    // running registration keeps the port it was created with.
    wantedPort_ = port;
    if (broadcast_)
        co_return;
    if (advertiseInFlight_) {
        // The local copy keeps the Completion alive, since runStart() resets the member before
        // completing it.
        std::shared_ptr<Completion> running = advertiseInFlight_;
        co_await running->wait();
        co_return;
    }
    auto done = std::make_shared<Completion>();
    // Set before runStart() begins, because that runs at once up to its first suspension.
    advertiseInFlight_ = done;
    runStart(this, done, port);
    co_await done->wait();
}

// Static with a QPointer because the advertiser may be destroyed while the start is suspended.
// `done` is completed in that case too, so waiters are not left hanging.
QCoro::Task<> MdnsAdvertiser::runStart(QPointer<MdnsAdvertiser> self, std::shared_ptr<Completion> done,
                                       int port) {
    QCoro::Task<> start = guardMdns(self->advertiseNow(port), QStringLiteral("advertise startup"));
    co_await std::move(start);
    // The comparison leaves a newer attempt's Completion in place.
    if (self && self->advertiseInFlight_ == done)
        self->advertiseInFlight_.reset();
    done->complete();
}

QCoro::Task<> MdnsAdvertiser::advertiseNow(int port) {
    // No retry is scheduled here; wantedPort_ stays set, so the daemon's return can start again.
    if (!dependencies_.context.backend->ensureAvailable()) {
        emit daemonUnavailable();
        co_return;
    }
    const QString fingerprint = dependencies_.context.ownFingerprint;
    const std::optional<QString> ip4 = ip4TxtValue(dependencies_.context.networkState->state().localIps);
    const QString name = mdnsInstanceName(dependencies_.settings->state().deviceName);
    TxtAttributes txt{{QStringLiteral("v"), protocolVersion()}, {QStringLiteral("fp"), fingerprint}};
    if (ip4)
        txt.emplace_back(QStringLiteral("ip4"), *ip4);

    const Lifetime::Guard alive = lifetime_.guard();
    DnsSdRegistration* registration = nullptr;
    try {
        std::unique_ptr<DnsSdRegistration> created =
            dependencies_.context.backend->createRegistration(name, mdnsServiceType(), port, txt);
        // The raw pointer serves as an identity after the await: if broadcast_ no longer holds it,
        // this attempt has been replaced and must not report success.
        registration = created.get();
        broadcastSubscription_.cancel();
        broadcastSubscription_.add(
            connect(registration, &DnsSdRegistration::nameConflict, this, &MdnsAdvertiser::onAdvertiseEvent));
        broadcastSubscription_.add(
            connect(registration, &DnsSdRegistration::failed, this, &MdnsAdvertiser::onAdvertiseError));
        // Ownership moves to the member before start(), so the destructor can stop a registration
        // that is still starting.
        broadcast_ = std::move(created);
        co_await registration->start();
        if (!alive.alive() || broadcast_.get() != registration)
            co_return;
        dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Advertising \"%1\" on %2 port %3")
                                                     .arg(name, mdnsServiceType(), QString::number(port)));
    } catch (...) {
        if (!alive.alive())
            co_return;
        const QString error = describeCurrentException();
        logger_.warning(QStringLiteral("Failed to advertise mDNS service"), error);
        dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Advertise failed: ") + error);
        broadcastSubscription_.cancel();
        // A null registration means that creating it failed. Otherwise the registration is dropped
        // only if it is still this attempt's own.
        if (registration == nullptr || broadcast_.get() == registration)
            dispose(std::move(broadcast_));
    }
}

QCoro::Task<> MdnsAdvertiser::stopAdvertising() {
    wantedPort_.reset();
    co_await stopNow();
}

// Shared by stopAdvertising() and the cleanup after a stream failure; wantedPort_ is left alone
// here because only the former gives up the wish.
QCoro::Task<> MdnsAdvertiser::stopNow() {
    const Lifetime::Guard alive = lifetime_.guard();
    // A start in progress is left to finish first, so what it registered can be withdrawn below.
    if (advertiseInFlight_) {
        std::shared_ptr<Completion> running = advertiseInFlight_;
        co_await running->wait();
        if (!alive.alive())
            co_return;
    }
    std::unique_ptr<DnsSdRegistration> registration = std::move(broadcast_);
    advertiseInFlight_.reset();
    broadcastSubscription_.cancel();
    if (!registration)
        co_return;
    // Read from the registration because a conflict may have changed the name since it was
    // created.
    const QString name = registration->name();
    registration->stop();
    dispose(std::move(registration));
    dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Stopped advertising \"%1\"").arg(name));
}

// Returns early when a start is under way or a registration exists, so repeated availability
// signals do no harm.
void MdnsAdvertiser::resumeAfterDaemonReturn() {
    if (!wantedPort_ || broadcast_ || advertiseInFlight_)
        return;
    runGuarded(advertise(*wantedPort_), logger_, QStringLiteral("Failed to advertise mDNS service"));
}

// Only logged: the registration continues under the new name by itself.
void MdnsAdvertiser::onAdvertiseEvent(const QString& registeredName) {
    dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Advertise name already exists: ") +
                                             registeredName);
}

void MdnsAdvertiser::onAdvertiseError(const DnsSdError& error) {
    logger_.warning(QStringLiteral("mDNS advertise stream failed"), error.message());
    dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Advertise failed: ") + error.message());
    // The cleanup keeps the wish to advertise: the daemon's return registers again.
    runGuarded(guardMdns(stopNow(), QStringLiteral("advertise cleanup")), logger_,
               QStringLiteral("mDNS advertise cleanup"));
}

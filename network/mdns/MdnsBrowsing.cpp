/*
 * Browses for peers over DNS-SD, checks that a resolved service answers, and records its presence
 * in the device registry. Starts, stops and recoveries run one after another through browseChain_.
 * A found service is resolved, its addresses are ranked and tried in turn, and the endpoint that
 * answers is kept so that a later loss can be reported for it. Two counters make old work
 * harmless: browseGeneration_ rises when a caller stops browsing, browseRun_ whenever a browser is
 * started or stopped. Suspended coroutines compare them after waking.
 */
#include "network/mdns/MdnsBrowsing.h"

#include "core/async/EventBoundary.h"
#include "core/logging/PeerTextForLog.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "network/discovery/DiscoveryProbes.h"
#include "network/mdns/EndpointRanking.h"
#include "network/mdns/MdnsGuarded.h"
#include "network/mdns/MdnsNames.h"
#include "network/registry/NearbyDevicesNotifier.h"

namespace {

// Gives the operation lambdas a finished task to return, so they need not be coroutines whose
// captures must outlive a suspension.
QCoro::Task<> nothing() {
    co_return;
}

// Qt would delete a browser inside the signal it is emitting; it goes on the next turn instead.
void dispose(std::unique_ptr<DnsSdBrowser> browser) {
    if (browser)
        browser.release()->deleteLater();
}

} // namespace

MdnsBrowsing::MdnsBrowsing(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

// Signals are cut before stop(), so no handler reaches a half-destroyed object.
MdnsBrowsing::~MdnsBrowsing() {
    browseSubscription_.cancel();
    if (browser_)
        browser_->stop();
}

QCoro::Task<> MdnsBrowsing::enqueueBrowseOperation(std::function<QCoro::Task<>()> operation) {
    // The chain runs each operation after the one before it; none of them fails. (Not a coroutine
    // itself, for the moved capture: see core/async/EventBoundary.h.)
    return browseChain_.run([operation = std::move(operation)] {
        return guardMdns(operation(), QStringLiteral("browse operation"));
    });
}

// A start asked for by a caller cancels a waiting retry and gives recovery its full number of
// attempts again. The generation is not raised, so a browser already running under it is left
// alone.
QCoro::Task<> MdnsBrowsing::startBrowse() {
    browseWanted_ = true;
    retryTimer_.reset();
    retryCount_ = 0;
    return enqueueStartIfCurrent(browseGeneration_);
}

QCoro::Task<> MdnsBrowsing::stopBrowse() {
    browseWanted_ = false;
    // Raised at once, not when the queued stop runs, so starts still waiting in the chain are
    // outdated. A start queued with generation 0 finds 1 when its turn comes and does nothing.
    ++browseGeneration_;
    retryTimer_.reset();
    retryCount_ = 0;
    QPointer<MdnsBrowsing> self(this);
    return enqueueBrowseOperation([self]() -> QCoro::Task<> {
        if (self)
            self->stopBrowseNow();
        return nothing();
    });
}

// Common path for a caller's start, the daemon's return and the retry timer. The QPointer covers
// an operation whose turn comes after this object is gone.
QCoro::Task<> MdnsBrowsing::enqueueStartIfCurrent(int generation) {
    QPointer<MdnsBrowsing> self(this);
    return enqueueBrowseOperation([self, generation]() -> QCoro::Task<> {
        return self ? self->startIfCurrent(generation) : nothing();
    });
}

// Unlike startBrowse(), this keeps the retry count and any waiting retry timer.
void MdnsBrowsing::resumeAfterDaemonReturn() {
    if (!browseWanted_ || browser_)
        return;
    runGuarded(enqueueStartIfCurrent(browseGeneration_), logger_, QStringLiteral("mDNS browse operation"));
}

// Checked when the operation's turn comes, because an earlier one in the chain may have started a
// browser or a stop may have been asked for since.
QCoro::Task<> MdnsBrowsing::startIfCurrent(int generation) {
    if (browseGeneration_ == generation && !browser_)
        co_await startBrowseNow();
}

QCoro::Task<> MdnsBrowsing::startBrowseNow() {
    // Kept from before the await: if stopBrowse() is called meanwhile, the recovery below sees
    // another generation and schedules nothing.
    const int generation = browseGeneration_;
    const QString own = dependencies_.context.ownFingerprint;
    const int run = ++browseRun_;
    // An unreachable daemon uses up no retry; resumeAfterDaemonReturn() starts browsing once it is
    // back.
    if (!dependencies_.context.backend->ensureAvailable()) {
        emit daemonUnavailable();
        co_return;
    }
    const Lifetime::Guard alive = lifetime_.guard();
    try {
        // Stored before start(), because isCurrent() compares against browser_ and would otherwise
        // reject signals emitted while starting.
        browser_ = dependencies_.context.backend->createBrowser(mdnsServiceType());
        DnsSdBrowser* browser = browser_.get();
        // Captured by value in the handlers, so a signal is judged by the browse it came from and
        // not by the present one.
        const Run current{generation, run, own, browser};
        QPointer<DnsSdBrowser> weakBrowser(browser);
        browseSubscription_.cancel();
        browseSubscription_.add(connect(
            browser, &DnsSdBrowser::found, this, [this, current, weakBrowser](const DnsSdService& service) {
                if (isCurrent(current))
                    runGuarded(guardMdns(resolveService(weakBrowser, service),
                                         QStringLiteral("resolve ") + service.name),
                               logger_, QStringLiteral("mDNS resolve"));
            }));
        browseSubscription_.add(
            connect(browser, &DnsSdBrowser::resolved, this, [this, current](const DnsSdService& service) {
                if (isCurrent(current))
                    runGuarded(guardMdns(onServiceResolved(service, current.own, current.run),
                                         QStringLiteral("verify ") + service.name),
                               logger_, QStringLiteral("mDNS verify"));
            }));
        browseSubscription_.add(
            connect(browser, &DnsSdBrowser::lost, this, [this, current](const DnsSdService& service) {
                if (isCurrent(current))
                    onServiceLost(service, current.run);
            }));
        browseSubscription_.add(
            connect(browser, &DnsSdBrowser::resolveFailed, this, [this, current](const QString& name) {
                if (isCurrent(current))
                    dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Resolve failed for ") +
                                                             name);
            }));
        // Not wrapped in isCurrent() here, as onBrowseError() makes that check itself.
        browseSubscription_.add(
            connect(browser, &DnsSdBrowser::failed, this,
                    [this, current](const DnsSdError& error) { onBrowseError(error, current); }));
        co_await browser->start();
        if (!alive.alive() || browser_.get() != browser)
            co_return;
        // Set only after a successful start; recoverBrowse() measures from here how long the
        // browse lasted.
        browseStartedAt_ = dependencies_.clock->monotonicNow();
        dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Browsing ") + mdnsServiceType());
    } catch (...) {
        if (!alive.alive())
            co_return;
        const QString error = describeCurrentException();
        logger_.warning(QStringLiteral("Failed to start mDNS browse"), error);
        dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Browse failed: ") + error);
        // Cleans up before scheduling, so that browser_ is empty when the retry runs;
        // startIfCurrent() would skip the start otherwise. It also works when creating the browser
        // failed and there is nothing to stop.
        stopBrowseNow();
        scheduleBrowseRecovery(generation);
    }
}

// Runs from operations in the chain. The browser is moved out first, so isCurrent() already
// rejects its signals while it is being stopped.
void MdnsBrowsing::stopBrowseNow() {
    std::unique_ptr<DnsSdBrowser> browser = std::move(browser_);
    browseSubscription_.cancel();
    browseStartedAt_.reset();
    // Tells verifications suspended in a probe that their result is no longer wanted.
    ++browseRun_;
    resolvedServices_.clear();
    // Only the map's references go. Each waiter holds its own Completion, and the verification
    // that made it still completes it.
    verifications_.clear();
    if (!browser)
        return;
    browser->stop();
    dispose(std::move(browser));
    dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Stopped browsing ") + mdnsServiceType());
}

void MdnsBrowsing::scheduleBrowseRecovery(int generation) {
    // At most one retry waits at a time, and none for a browse that a caller has stopped since.
    if (browseGeneration_ != generation || retryTimer_)
        return;
    if (retryCount_ >= maxRetries) {
        dependencies_.context.networkLog->addLog(
            QStringLiteral("[mDNS] Browse recovery stopped after 3 retries; refresh to retry"));
        return;
    }
    // The wait doubles from one attempt to the next: counts 0, 1 and 2 give 1, 2 and 4 seconds.
    const std::chrono::milliseconds delay = std::chrono::seconds(1 << retryCount_);
    ++retryCount_;
    retryTimer_ = dependencies_.clock->createTimer();
    // Releasing the pointer also empties retryTimer_, which lets the next failure schedule another
    // retry.
    connect(retryTimer_.get(), &ClockTimer::timeout, this, [this, generation] {
        // The timer is freed on the next turn: this runs inside its own signal.
        retryTimer_.release()->deleteLater();
        runGuarded(enqueueStartIfCurrent(generation), logger_, QStringLiteral("mDNS browse operation"));
    });
    retryTimer_->start(delay);
}

void MdnsBrowsing::onBrowseError(const DnsSdError& error, const Run& run) {
    if (browseGeneration_ != run.generation || browser_.get() != run.browser)
        return;
    // Concerns a single service, so the browser keeps running and no retry is used.
    if (error.kind() == DnsSdError::Kind::ResolveFailure) {
        logger_.warning(QStringLiteral("mDNS service resolution failed"), error.message());
        dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Resolve failed: ") + error.message());
        return;
    }
    logger_.warning(QStringLiteral("mDNS browse stream failed"), error.message());
    dependencies_.context.networkLog->addLog(QStringLiteral("[mDNS] Browse failed: ") + error.message());
    QPointer<MdnsBrowsing> self(this);
    const int generation = run.generation;
    DnsSdBrowser* browser = run.browser;
    // Queued instead of done here, since this runs inside the browser's own signal and its start
    // may still be under way in the chain.
    runGuarded(enqueueBrowseOperation([self, generation, browser]() -> QCoro::Task<> {
                   if (self)
                       self->recoverBrowse(generation, browser);
                   return nothing();
               }),
               logger_, QStringLiteral("mDNS browse operation"));
}

void MdnsBrowsing::recoverBrowse(int generation, DnsSdBrowser* browser) {
    // Checked again because time has passed in the queue. If two errors queue two recoveries, the
    // first empties browser_, so the second returns here and uses up no retry.
    if (browseGeneration_ != generation || browser_.get() != browser)
        return;
    // A browse that lasted long enough counts as healthy, so its failure starts again at the
    // shortest wait. This must precede stopBrowseNow(), which clears browseStartedAt_.
    if (browseStartedAt_ && dependencies_.clock->monotonicNow() - *browseStartedAt_ >= retryResetAge)
        retryCount_ = 0;
    stopBrowseNow();
    scheduleBrowseRecovery(generation);
}

bool MdnsBrowsing::isCurrent(const Run& run) const {
    return browseGeneration_ == run.generation && browser_.get() == run.browser;
}

// The service is taken by value because the coroutine outlives the signal's argument.
QCoro::Task<> MdnsBrowsing::resolveService(QPointer<DnsSdBrowser> browser, DnsSdService service) {
    // Addresses already present make the request needless.
    if (!service.hostAddresses.isEmpty() || !browser)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    try {
        co_await browser->resolve(service);
    } catch (...) {
        if (!alive.alive())
            co_return;
        const QString error = describeCurrentException();
        // The service name is the peer's choice.
        logger_.warning(QStringLiteral("Failed to resolve mDNS service ") + peerTextForLog(service.name),
                        peerTextForLog(error, peerLineLogChars));
        dependencies_.context.networkLog->addLog(
            QStringLiteral("[mDNS] Resolve failed for %1: %2").arg(service.name, error));
    }
}

// Decides whether a resolved service is worth probing and lets one verification run per peer.
// `own` and `run` come from the browse that reported the service.
QCoro::Task<> MdnsBrowsing::onServiceResolved(DnsSdService service, QString own, int run) {
    if (browseRun_ != run)
        co_return;
    const std::optional<QString> fingerprint = service.attribute(QStringLiteral("fp"));
    const std::optional<QString> version = service.attribute(QStringLiteral("v"));
    // This device's own advertisement comes back through browsing and is ignored.
    if (fingerprint && *fingerprint == own)
        co_return;
    // A version that does not begin with "V" is refused; a missing or empty one passes.
    if (version && !version->isEmpty() && !version->startsWith(QLatin1Char('V')))
        co_return;
    // Lower case makes two spellings of one fingerprint share a verification. Without a
    // fingerprint the service name has to identify the peer.
    const QString key = fingerprint ? fingerprint->toLower() : service.name;
    // A peer reported again during its verification is not probed twice: this call waits for the
    // running one and leaves the recording to it.
    if (auto pending = verifications_.find(key); pending != verifications_.end()) {
        std::shared_ptr<Completion> running = pending->second;
        co_await running->wait();
        co_return;
    }
    auto done = std::make_shared<Completion>();
    verifications_[key] = done;
    const Lifetime::Guard alive = lifetime_.guard();
    // Held back until the map entry is gone and the waiters are released; thrown straight away,
    // the failure would leave them waiting.
    std::exception_ptr failure;
    try {
        co_await verifyEndpoints(service, fingerprint, run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.alive()) {
        // stopBrowseNow() may have cleared the map and a newer browse may have put its own
        // verification under this key, which must stay.
        if (auto entry = verifications_.find(key); entry != verifications_.end() && entry->second == done)
            verifications_.erase(entry);
    }
    done->complete();
    if (failure)
        std::rethrow_exception(failure);
}

// A registered device counts only if its port equals the advertised one and its address is among
// the candidates; after a move to another address it has to be probed again.
std::optional<Device> MdnsBrowsing::knownDevice(const std::optional<QString>& fingerprint, int port,
                                                const QStringList& candidates) const {
    if (!fingerprint || fingerprint->isEmpty())
        return std::nullopt;
    std::optional<Device> known = dependencies_.registry.get()->findByFingerprint(*fingerprint);
    if (known && known->port == port && candidates.contains(known->ip))
        return known;
    return std::nullopt;
}

QCoro::Task<> MdnsBrowsing::verifyEndpoints(DnsSdService service, std::optional<QString> fingerprint,
                                            int run) {
    if (browseRun_ != run)
        co_return;
    // The address the registry holds for this fingerprint scores highest, so it is tried first if
    // the peer still advertises it.
    const QStringList candidates =
        rankCandidateEndpoints(service.attribute(QStringLiteral("ip4")), service.hostAddresses,
                               dependencies_.context.networkState->state().localIps, knownIpFor(fingerprint));
    if (candidates.isEmpty())
        co_return;
    // A device already registered at an advertised endpoint is accepted without a probe.
    if (std::optional<Device> known = knownDevice(fingerprint, service.port, candidates)) {
        recordVerifiedService(service, *known, fingerprint, true);
        co_return;
    }
    const Lifetime::Guard alive = lifetime_.guard();
    // Candidates are tried one at a time, best first, and the first that answers ends the search.
    for (const QString& ip : candidates) {
        if (browseRun_ != run)
            co_return;
        // The local copy keeps the probes object alive while its coroutine is suspended.
        const std::shared_ptr<DiscoveryProbes> probes = dependencies_.probes.get();
        std::optional<Device> device = co_await probes->hello(ip, service.port, fingerprint);
        // `alive` comes first: once this object is destroyed, browseRun_ must not be read.
        if (!alive.alive() || browseRun_ != run)
            co_return;
        if (device) {
            recordVerifiedService(service, *device, fingerprint, false);
            co_return;
        }
        // The registry may have learned of the device by another way during the probe, which makes
        // the remaining candidates needless.
        if (std::optional<Device> known = knownDevice(fingerprint, service.port, candidates)) {
            recordVerifiedService(service, *known, fingerprint, true);
            co_return;
        }
    }
    dependencies_.context.networkLog->addLog(
        QStringLiteral("[mDNS] Could not verify any endpoint for %1 in %2")
            .arg(service.name, candidates.join(QLatin1Char(','))));
}

void MdnsBrowsing::recordVerifiedService(const DnsSdService& service, const Device& device,
                                         const std::optional<QString>& fingerprint, bool usingKnownEndpoint) {
    // A difference is logged, and the reported port is the one recorded. With 5000 advertised and
    // 5001 reported, 5001 is stored.
    if (service.port != device.port)
        dependencies_.context.networkLog->addLog(
            QStringLiteral("[mDNS] %1 advertised port %2, but reported %3")
                .arg(service.name, QString::number(service.port), QString::number(device.port)));
    // The advertised fingerprint takes precedence; the device's own is used when the TXT record
    // had none.
    const QString recorded = fingerprint ? *fingerprint : device.fingerprint;
    resolvedServices_[service.name] = ResolvedServiceRecord{device.ip, device.port, recorded};
    const QString endpoint = device.ip + QLatin1Char(':') + QString::number(device.port);
    dependencies_.context.networkLog->addLog(
        usingKnownEndpoint
            ? QStringLiteral("[mDNS] Using known endpoint %1 at %2").arg(service.name, endpoint)
            : QStringLiteral("[mDNS] Verified %1 at %2").arg(service.name, endpoint));
    dependencies_.registry.get()->markMdnsPresence(recorded);
}

// The loss is reported with the endpoint stored at verification, because a lost service need not
// carry addresses or a port. A service that was never verified has no record and is ignored.
void MdnsBrowsing::onServiceLost(const DnsSdService& service, int run) {
    if (browseRun_ != run)
        return;
    auto record = resolvedServices_.find(service.name);
    if (record == resolvedServices_.end())
        return;
    dependencies_.context.networkLog->addLog(
        QStringLiteral("[mDNS] Lost %1 at %2").arg(service.name, record->second.host));
    dependencies_.registry.get()->onMdnsLost(record->second.fingerprint, record->second.host,
                                             record->second.port);
}

// Without a fingerprint or a registered device there is no preferred address, and ranking rests on
// the networks alone.
std::optional<QString> MdnsBrowsing::knownIpFor(const std::optional<QString>& fingerprint) const {
    if (!fingerprint || fingerprint->isEmpty())
        return std::nullopt;
    std::optional<Device> known = dependencies_.registry.get()->findByFingerprint(*fingerprint);
    if (!known)
        return std::nullopt;
    return known->ip;
}

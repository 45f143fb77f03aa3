/*
 * Keeps two independent tables under the same endpoint key: expected fingerprints with expiry
 * times, and the last observed fingerprint. A verification writes to the observed table first and
 * then decides from the expected one alone. The observed table is a bounded LRU, made of a list in
 * order of use and a hash of iterators into it.
 */
#include "network/tls/EndpointFingerprintCache.h"

#include "core/identity/CertificateFingerprint.h"

EndpointFingerprintCache::EndpointFingerprintCache(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)) {}

QString EndpointFingerprintCache::endpointKey(const QString& host, int port) {
    // Host "Device.Local" with port 8443 gives "device.local:8443", so the spelling of the host
    // does not split an endpoint.
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

bool EndpointFingerprintCache::verifyPeer(const QSslCertificate& certificate, const QString& host, int port) {
    if (certificate.isNull())
        return false;
    return verifyPeerFingerprint(fingerprintOf(certificate), host, port);
}

bool EndpointFingerprintCache::verifyPeerFingerprint(const QString& fingerprint, const QString& host,
                                                     int port) {
    const QString presented = fingerprint.toLower();
    // Recorded before the decision, so a refused fingerprint shows up in observed as well.
    recordObserved(presented, host, port);
    const QString key = endpointKey(host, port);
    const auto entry = expected_.find(key);
    if (entry == expected_.end())
        return true;
    const std::chrono::milliseconds now = clock_->monotonicNow();
    // An expectation registered at 1000 ms expires at 121000: it still counts at 121000 and is
    // dropped at 121001.
    entry->removeIf([now](const auto& expectation) { return expectation.value() < now; });
    if (entry->isEmpty()) {
        expected_.erase(entry);
        return true;
    }
    return entry->contains(presented);
}

void EndpointFingerprintCache::expect(const QString& fingerprint, const QString& host, int port) {
    // Without this, expectations for endpoints that are never contacted would pile up.
    prune();
    // Inserting a known fingerprint replaces its expiry; the endpoint's other fingerprints keep
    // theirs.
    expected_[endpointKey(host, port)].insert(fingerprint.toLower(),
                                              clock_->monotonicNow() + expectationLifetime);
}

void EndpointFingerprintCache::recordObserved(const QString& fingerprint, const QString& host, int port) {
    const QString key = endpointKey(host, port);
    if (const auto found = observed_.find(key); found != observed_.end()) {
        found.value()->second = fingerprint.toLower();
        touchObserved(found.value());
        return;
    }
    if (observed_.size() >= static_cast<qsizetype>(maxObservedEndpoints)) {
        // The hash entry goes first, as its key is read from the list node that the next line
        // destroys.
        observed_.remove(observedOrder_.back().first);
        observedOrder_.pop_back();
    }
    observedOrder_.emplace_front(key, fingerprint.toLower());
    observed_.insert(key, observedOrder_.begin());
}

std::optional<QString> EndpointFingerprintCache::observed(const QString& host, int port) {
    const auto found = observed_.find(endpointKey(host, port));
    if (found == observed_.end())
        return std::nullopt;
    // A lookup counts as use and protects the endpoint from eviction, which is why this method is
    // not const.
    touchObserved(found.value());
    return found.value()->second;
}

QStringList EndpointFingerprintCache::expectedFingerprints(const QString& host, int port) const {
    const auto entry = expected_.find(endpointKey(host, port));
    if (entry == expected_.end())
        return {};
    QStringList fingerprints = entry->keys();
    // QHash has no defined order; sorting makes the result repeatable.
    fingerprints.sort();
    return fingerprints;
}

void EndpointFingerprintCache::prune() {
    const std::chrono::milliseconds now = clock_->monotonicNow();
    expected_.removeIf([now](auto& endpoint) {
        endpoint.value().removeIf([now](const auto& expectation) { return expectation.value() < now; });
        return endpoint.value().isEmpty();
    });
}

void EndpointFingerprintCache::touchObserved(ObservedList::iterator entry) {
    // Splicing relinks the node without copying it, so the iterators stored in observed_ stay
    // valid.
    observedOrder_.splice(observedOrder_.begin(), observedOrder_, entry);
}

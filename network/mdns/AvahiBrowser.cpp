/*
 * Turns Avahi's C callbacks into signals about the services of one type. start() opens the browse,
 * whose events pass through onBrowserEvent into onSighting, where sightings_ decides whether a
 * service is new or gone. resolve() looks a name up in sightings_ and opens a resolver, whose
 * answer reaches handleResolved. Avahi holds a bare pointer to the object, so browser_ and
 * resolvers_ track what must be freed before it dies, unless the client frees them first.
 */
#include "network/mdns/AvahiBrowser.h"

#include "network/mdns/AvahiText.h"

#include <QMetaObject>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>

namespace {

// Carries the identity only; handleResolved adds the addresses, host name, port and attributes.
DnsSdService foundService(const QString& name, const QString& type, const QString& domain) {
    DnsSdService service;
    service.name = name;
    service.type = type;
    service.domain = domain;
    return service;
}

} // namespace

struct AvahiBrowserCallbacks {
    static void onBrowserEvent(AvahiServiceBrowser* browser, AvahiIfIndex interfaceIndex,
                               AvahiProtocol protocol, AvahiBrowserEvent event, const char* name,
                               const char* type, const char* domain, AvahiLookupResultFlags, void* self) {
        auto* that = static_cast<AvahiBrowser*>(self);
        // An event passes while browser_ is null, as it is until start() has stored the handle.
        // Once one is stored, events of any other browser are dropped.
        if (that->browser_ != browser && that->browser_ != nullptr)
            return;
        switch (event) {
        case AVAHI_BROWSER_NEW:
            that->onSighting(AvahiBrowser::Sighting::Appeared, interfaceIndex, protocol,
                             QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain));
            break;
        case AVAHI_BROWSER_REMOVE:
            that->onSighting(AvahiBrowser::Sighting::Disappeared, interfaceIndex, protocol,
                             QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain));
            break;
        case AVAHI_BROWSER_FAILURE:
            // The event itself brings no error code; the client keeps it.
            that->reportFailure(avahi_client_errno(avahi_service_browser_get_client(browser)));
            break;
        default:
            // The cache and "all for now" notices say nothing about any one service.
            break;
        }
    }

    static void onResolverEvent(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol,
                                AvahiResolverEvent event, const char* name, const char* type,
                                const char* domain, const char* hostName, const AvahiAddress* address,
                                uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* self) {
        // Every event other than FOUND counts as a failed resolve. The texts are copied into
        // QStrings, so nothing later depends on how long Avahi keeps its own.
        static_cast<AvahiBrowser*>(self)->handleResolved(
            resolver, event == AVAHI_RESOLVER_FOUND, QString::fromUtf8(name), QString::fromUtf8(type),
            QString::fromUtf8(domain), hostName != nullptr ? QString::fromUtf8(hostName) : QString(), address,
            port, txt);
    }
};

AvahiBrowser::AvahiBrowser(AvahiClientConnection& connection, QString type)
    : connection_(&connection)
    , type_(std::move(type)) {
    connect(&connection, &AvahiClientConnection::clientReleasing, this, &AvahiBrowser::onClientReleasing);
}

AvahiBrowser::~AvahiBrowser() {
    // If the client went first, onClientReleasing has already emptied the handles and this does
    // nothing.
    freeHandles();
}

// The body never suspends. Success means that Avahi accepted the browse, not that a service was
// seen, and an error thrown here reaches the caller through the awaited task.
QCoro::Task<> AvahiBrowser::start() {
    AvahiClient* client = AvahiClientConnection::requireUsableClient(connection_);
    // Both protocols: a peer may be reachable over IPv6 multicast DNS only, and still resolve to IPv4.
    AvahiServiceBrowser* browser = avahi_service_browser_new(
        client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type_.toUtf8().constData(), nullptr,
        static_cast<AvahiLookupFlags>(0), &AvahiBrowserCallbacks::onBrowserEvent, this);
    if (browser == nullptr)
        throw DnsSdError(DnsSdError::Kind::StreamFailure, avahiErrorText(avahi_client_errno(client)));
    browser_ = browser;
    co_return;
}

void AvahiBrowser::stop() {
    freeHandles();
    // The known services are forgotten without a lost signal for each, so a later start() reports
    // them as found again.
    sightings_.clear();
}

// Finishing without an error means only that the question was put; the answer follows as resolved
// or resolveFailed. The name must be one that is currently sighted.
QCoro::Task<> AvahiBrowser::resolve(DnsSdService service) {
    AvahiClient* client = connection_ ? connection_->usableClient() : nullptr;
    if (browser_ == nullptr || client == nullptr)
        throw DnsSdError(DnsSdError::Kind::ResolveFailure, QStringLiteral("Not browsing"));
    auto found = sightings_.find(service.name);
    if (found == sightings_.end() || found->second.instances.empty())
        throw DnsSdError(DnsSdError::Kind::ResolveFailure, QStringLiteral("Service not present"));
    // An IPv4 sighting answers fastest for an IPv4 address; any other still can.
    Instance instance = *found->second.instances.begin();
    // The set is ordered by interface, then protocol, so its first entry may be an IPv6 one. With
    // IPv6 on interface 2 and IPv4 on interface 3, the default is interface 2 and this loop
    // changes it to interface 3.
    for (const Instance& candidate : found->second.instances) {
        if (candidate.second == AVAHI_PROTO_INET) {
            instance = candidate;
            break;
        }
    }
    // Type and domain come from the sighting, not from the caller's service. The last protocol
    // argument asks for an IPv4 address even when the sighting itself was over IPv6.
    AvahiServiceResolver* resolver = avahi_service_resolver_new(
        client, instance.first, instance.second, service.name.toUtf8().constData(),
        found->second.type.toUtf8().constData(), found->second.domain.toUtf8().constData(), AVAHI_PROTO_INET,
        static_cast<AvahiLookupFlags>(0), &AvahiBrowserCallbacks::onResolverEvent, this);
    if (resolver == nullptr)
        throw DnsSdError(DnsSdError::Kind::ResolveFailure, avahiErrorText(avahi_client_errno(client)));
    // From here on the set owns the resolver, until its answer, freeHandles() or the release of
    // the client takes it out.
    resolvers_.insert(resolver);
    co_return;
}

// Take a service sighted on interfaces 2 and 3: the first report emits found, the second only adds
// an instance. When 2 disappears one instance is left and nothing is emitted; when 3 disappears
// too, lost follows. A repeated report of the same pair changes nothing, as the instances form a
// set.
void AvahiBrowser::onSighting(Sighting sighting, int interfaceIndex, int protocol, const QString& name,
                              const QString& type, const QString& domain) {
    const Instance instance{interfaceIndex, protocol};
    if (sighting == Sighting::Appeared) {
        Sightings& entry = sightings_[name];
        const bool first = entry.instances.empty();
        entry.type = type;
        entry.domain = domain;
        entry.instances.insert(instance);
        // Emitted after the insert, so that a listener can call resolve() for the service from its
        // slot.
        if (first)
            emit found(foundService(name, type, domain));
        return;
    }
    auto entry = sightings_.find(name);
    // A disappearance that matches no recorded sighting is ignored, so lost never comes without an
    // earlier found.
    if (entry == sightings_.end() || entry->second.instances.erase(instance) == 0)
        return;
    if (entry->second.instances.empty()) {
        // The entry goes before the signal, so a listener that asks for the service finds it
        // absent already.
        sightings_.erase(entry);
        emit lost(foundService(name, type, domain));
    }
}

void AvahiBrowser::handleResolved(AvahiServiceResolver* resolver, bool found, const QString& name,
                                  const QString& type, const QString& domain, const QString& hostName,
                                  const void* address, int port, void* txt) {
    // Being in the set is what entitles this call to free the resolver; one that is no longer
    // there has been given up elsewhere and must not be freed again.
    if (resolvers_.erase(resolver) == 0)
        return;
    // One answer is all we ask of a resolver; freeing it from its own callback is allowed.
    avahi_service_resolver_free(resolver);
    if (!found) {
        emit resolveFailed(name);
        return;
    }
    DnsSdService service = foundService(name, type, domain);
    // Without an address the service is still reported as resolved, with no host address added.
    if (address != nullptr) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, static_cast<const AvahiAddress*>(address));
        service.hostAddresses.append(QString::fromLatin1(text));
    }
    if (!hostName.isEmpty())
        service.hostname = hostName;
    service.port = port;
    service.attributes = txtAttributesFrom(static_cast<AvahiStringList*>(txt));
    emit resolved(service);
}

void AvahiBrowser::reportFailure(int avahiError) {
    const DnsSdError error(DnsSdError::Kind::StreamFailure, avahiErrorText(avahiError));
    // The browser's own callback must not free it; the report waits a turn.
    QPointer<AvahiBrowser> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, error] {
            // A stop() or a release of the client in the meantime has cleared browser_, and the
            // failure is then no longer news.
            if (!self || self->browser_ == nullptr)
                return;
            // Freed before the signal, so a listener that calls start() again does not have its
            // new browser freed here.
            self->freeHandles();
            emit self->failed(error);
        },
        Qt::QueuedConnection);
}

void AvahiBrowser::onClientReleasing(bool shuttingDown) {
    // Remembered before the handle is cleared: a browser that was not running has no failure to
    // report.
    const bool wasBrowsing = browser_ != nullptr;
    // The client frees its browsers and resolvers itself; ours must not be freed a second time.
    browser_ = nullptr;
    resolvers_.clear();
    sightings_.clear();
    if (wasBrowsing && !shuttingDown) {
        const QString reason = connection_ ? connection_->unavailableReason() : QString();
        emit failed(DnsSdError(DnsSdError::Kind::StreamFailure, reason));
    }
}

// Each handle is forgotten as it is freed, so a second call, such as the destructor's after
// stop(), finds nothing to do.
void AvahiBrowser::freeHandles() {
    for (AvahiServiceResolver* resolver : resolvers_)
        avahi_service_resolver_free(resolver);
    resolvers_.clear();
    if (browser_ != nullptr) {
        AvahiServiceBrowser* browser = browser_;
        browser_ = nullptr;
        avahi_service_browser_free(browser);
    }
}

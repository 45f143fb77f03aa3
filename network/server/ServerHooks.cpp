/*
 * Fills in the server hooks so that a start brings DNS-SD up and a stop takes it down, while the
 * two session hooks complete at once. The lambdas keep a reference to the container, which must
 * therefore outlive the hooks. The DNS-SD service is looked up when a hook runs, not when the
 * hooks are made.
 */
#include "network/server/ServerHooks.h"

#include "core/async/EventBoundary.h"
#include "network/mdns/MdnsProvider.h"

namespace {

QCoro::Task<> nothingToDo() {
    co_return;
}

// The service is taken by value so that the coroutine holds it across its suspensions. A failing
// advertise leaves browsing unstarted.
QCoro::Task<> startMdnsFor(std::shared_ptr<MdnsService> mdns, int port) {
    QCoro::Task<> advertising = mdns->advertise(port);
    co_await std::move(advertising);
    QCoro::Task<> browsing = mdns->startBrowse();
    co_await std::move(browsing);
}

QCoro::Task<> stopMdnsFor(std::shared_ptr<MdnsService> mdns) {
    QCoro::Task<> advertising = mdns->stopAdvertising();
    co_await std::move(advertising);
    QCoro::Task<> browsing = mdns->stopBrowse();
    co_await std::move(browsing);
}

} // namespace

ServerHooks ServerHooks::forContainer(ProviderContainer& container) {
    return ServerHooks{&nothingToDo, &nothingToDo,
                       [&container](int port) {
                           runGuarded(startMdnsFor(container.read(mdnsProvider), port),
                                      Logger(QStringLiteral("Mdns")),
                                      QStringLiteral("Unexpected mDNS start failure"));
                       },
                       [&container]() -> QCoro::Task<> {
                           // DNS-SD that never started has nothing to stop, and needs no daemon connection
                           // for it.
                           if (!container.has(mdnsProvider))
                               return nothingToDo();
                           return stopMdnsFor(container.read(mdnsProvider));
                       }};
}

#pragma once

#include "network/mdns/AvahiClientConnection.h"
#include "network/mdns/DnsSdBrowser.h"

#include <QPointer>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct AvahiServiceBrowser;
struct AvahiServiceResolver;

// A browse of one service type through Avahi. Avahi reports a service once per interface and protocol;
// this browser counts those sightings per service, so a host seen on two networks is found once and
// lost only when it has left both.
class AvahiBrowser : public DnsSdBrowser {
    Q_OBJECT
public:
    AvahiBrowser(AvahiClientConnection& connection, QString type);
    ~AvahiBrowser() override;

    QCoro::Task<> start() override;
    void stop() override;
    QCoro::Task<> resolve(DnsSdService service) override;

    // One report of Avahi's service browser; public so that the aggregation can be tested without a
    // daemon.
    enum class Sighting { Appeared, Disappeared };
    void onSighting(Sighting sighting, int interfaceIndex, int protocol, const QString& name,
                    const QString& type, const QString& domain);

private:
    using Instance = std::pair<int, int>;
    struct Sightings {
        QString type;
        QString domain;
        std::set<Instance> instances;
    };

    // Avahi's C callbacks, with Avahi's own types, live in the source file.
    friend struct AvahiBrowserCallbacks;

    void handleResolved(AvahiServiceResolver* resolver, bool found, const QString& name, const QString& type,
                        const QString& domain, const QString& hostName, const void* address, int port,
                        void* txt);
    void reportFailure(int avahiError);
    void onClientReleasing(bool shuttingDown);
    void freeHandles();

    QPointer<AvahiClientConnection> connection_;
    QString type_;
    AvahiServiceBrowser* browser_ = nullptr;
    std::set<AvahiServiceResolver*> resolvers_;
    std::map<QString, Sightings> sightings_;
};

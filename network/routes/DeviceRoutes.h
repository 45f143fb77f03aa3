#pragma once

#include "core/state/Lazy.h"
#include "network/registry/AnnouncedDeviceRegistrar.h"
#include "network/routes/HelloRoute.h"
#include "network/routes/NotifyRoute.h"
#include "network/routes/PairRoute.h"
#include "network/routes/RouteIdentity.h"
#include "network/routes/ShowRoute.h"
#include "network/server/HttpRouter.h"
#include "network/server/ServerContext.h"

#include <QString>
#include <memory>

// The device-level routes of the HTTPS device API. Each registration captures the alias, fingerprint
// and port of that start, and the routes answer with them for the life of that router.
class DeviceRoutes {
public:
    struct Dependencies {
        // The pair route's, which the info, hello, notify and show routes draw on too.
        PairRoute::Dependencies pair;
        // Probes and records a caller that announced itself on the info route.
        Lazy<AnnouncedDeviceRegistrar> announcedDevices;
    };

    DeviceRoutes(const ServerContext& context, Dependencies dependencies);

    // Mounts, in this order, GET "/vorelt/remote/info" and POST "/vorelt/remote/hello", "/pair",
    // "/notify" and "/show".
    void registerRoutes(const QString& alias, const QString& fingerprint, int port, HttpRouter& router);

private:
    // Whether the registry lets other devices find this one; the registry owns this switch.
    bool isDiscoverable() const;
    // Introduces the caller of an info request with "announce" at the port it names (this server's own
    // when it names none); not awaited.
    void registerAnnouncingCaller(const ServerRequest& request, const RouteIdentity& identity) const;

    QCoro::Task<ServerResponse> info(std::shared_ptr<const RouteIdentity> identity,
                                     ServerRequest request) const;

    Dependencies dependencies_;
    HelloRoute hello_;
    PairRoute pair_;
    NotifyRoute notify_;
    ShowRoute show_;
};

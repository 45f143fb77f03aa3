#pragma once

#include "core/state/Lazy.h"
#include "network/routes/RouteIdentity.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <memory>
#include <qcoro/qcorotask.h>

class FavoriteDevicesNotifier;
class NearbyDevicesNotifier;
struct DeviceInfo;

// POST "/vorelt/remote/hello": a peer introduces itself. It is recorded in the registry, and a favourite
// of that fingerprint gets the endpoint it came from, only when the client certificate of the
// connection is the one the body claims; otherwise any host could move a favourite's endpoint.
class HelloRoute {
public:
    struct Dependencies {
        // This computer's kind and model, in the answer.
        std::shared_ptr<const DeviceInfo> device;
        // Whether this device may be found, and where the peer is recorded; it reaches this server.
        Lazy<NearbyDevicesNotifier> registry;
        // The favourite of the peer's fingerprint moves to the endpoint the hello came from.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
    };

    explicit HelloRoute(Dependencies dependencies);

    QCoro::Task<ServerResponse> answer(RouteIdentity identity, ServerRequest request) const;

private:
    Dependencies dependencies_;
};

#pragma once

#include "core/state/ProviderContainer.h"
#include "network/routes/RouteIdentity.h"
#include "network/server/ServerRequest.h"
#include "network/server/ServerResponse.h"

#include <qcoro/qcorotask.h>

// POST "/vorelt/remote/hello": a peer introduces itself. It is recorded in the registry, and a favourite
// of that fingerprint gets the endpoint it came from, only when the client certificate of the
// connection is the one the body claims; otherwise any host could move a favourite's endpoint.
class HelloRoute {
public:
    explicit HelloRoute(ProviderContainer& container);

    QCoro::Task<ServerResponse> answer(RouteIdentity identity, ServerRequest request) const;

private:
    ProviderContainer& container_;
};

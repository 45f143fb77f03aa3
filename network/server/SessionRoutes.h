#pragma once

#include "network/server/HttpRouter.h"
#include "network/server/ServerContext.h"

// The gallery-session routes. They belong to the session controller, which mounts them here; until it
// does, the server offers none of them.
class SessionRoutes {
public:
    explicit SessionRoutes(const ServerContext& context)
        : context_(context) {}

    void registerRoutes(HttpRouter& router);

private:
    const ServerContext& context_;
};

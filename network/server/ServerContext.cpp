/*
 * Passes reads and replacements of the state through to the service and keeps no copy, so a call
 * works on the current state.
 */
#include "network/server/ServerContext.h"

#include "network/server/ServerNotRunningError.h"
#include "network/server/ServerService.h"

ServerContext::ServerContext(ServerService& service)
    : service_(service) {}

const ServerState& ServerContext::runningState() const {
    if (!service_.state())
        throw ServerNotRunningError();
    return *service_.state();
}

void ServerContext::update(const Update& update) const {
    service_.updateState(update);
}

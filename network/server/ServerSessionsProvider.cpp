/*
 * Supplies a NoServerSessions object, so the server has something to mount and end.
 */
#include "network/server/ServerSessionsProvider.h"

#include "network/server/NoServerSessions.h"

const Provider<ServerSessions> serverSessionsProvider{
    "serverSessionsProvider", [](ProviderContainer&) -> std::shared_ptr<ServerSessions> {
        return std::make_shared<NoServerSessions>();
    }};

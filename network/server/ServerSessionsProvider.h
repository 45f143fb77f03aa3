#pragma once

#include "core/state/Provider.h"

class ServerSessions;

// The gallery sessions the server mounts and ends. The layer that runs the sessions defines it; until
// then the server offers no session routes.
extern const Provider<ServerSessions> serverSessionsProvider;

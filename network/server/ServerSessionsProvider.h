#pragma once

#include "core/state/Provider.h"

class ServerSessions;

// The gallery sessions the server mounts and ends. The gallery, which runs the sessions, defines it.
extern const Provider<ServerSessions> serverSessionsProvider;

#pragma once

#include "core/state/Provider.h"

class ServerService;
struct ServerOptions;

// How the program's server binds: to all IPv4 interfaces. Tests bind it to the loopback address instead.
extern const Provider<ServerOptions> serverOptionsProvider;

// The program's only listening socket, with the device routes and the gallery sessions' routes.
extern const Provider<ServerService> serverProvider;

#pragma once

#include "core/state/Provider.h"

class MulticastService;
class MulticastSocketFactory;
class NetworkInterfaceSource;

// The system's network interfaces and UDP sockets, which multicast works on. Tests give a list and
// sockets that record what they would send.
extern const Provider<NetworkInterfaceSource> networkInterfaceSourceProvider;
extern const Provider<MulticastSocketFactory> multicastSocketFactoryProvider;

// Multicast announcements and the listener of the running program.
extern const Provider<MulticastService> multicastProvider;

#pragma once

#include "core/state/Provider.h"

class DnsSdBackend;
class MdnsService;

// The DNS-SD daemon of the running program: Avahi on the system bus. Tests give one in memory.
extern const Provider<DnsSdBackend> dnsSdBackendProvider;

// DNS-SD advertising and browsing of the running program.
extern const Provider<MdnsService> mdnsProvider;

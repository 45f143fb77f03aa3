#pragma once

// Which passive sign of life a peer gave: a multicast announcement or a DNS-SD result.
enum class PresenceSource { Udp, Mdns };

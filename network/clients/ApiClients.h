#pragma once

#include "network/clients/ApiClient.h"

#include <memory>

// The three shared clients, which differ only in their time-outs (connect / receive / send / idle):
// probes 2 s / 2 s / 2 s / 15 s, pairing 5 s / 360 s / 30 s / 15 s (the responder waits up to 300 s for
// its user), sessions 5 s / 120 s / 30 s / 30 s.
struct ApiClients {
    std::shared_ptr<ApiClient> probeClient;
    std::shared_ptr<ApiClient> pairingClient;
    std::shared_ptr<ApiClient> sessionClient;

    bool operator==(const ApiClients&) const = default;

    static ApiClients create(const TlsIdentity& identity, std::shared_ptr<EndpointFingerprintCache> cache,
                             std::shared_ptr<Clock> clock);
};

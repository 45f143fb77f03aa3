#pragma once

#include <chrono>
#include <cstdint>

// The bounds that keep one peer from holding the server's memory, sockets or time.
struct HttpServerLimits {
    // Request line plus every header field and value.
    std::int64_t maxHeaderBytes = 32 * 1024;
    // Connections served at once; one more is closed as soon as its handshake is done.
    int maxConnections = 256;
    // Connections still in their TLS handshake, beyond which the listener stops accepting for a while.
    int maxPendingHandshakes = 64;
    std::chrono::milliseconds handshakeTimeout{10'000};
    // How long a connection may stay silent while the server waits for (the rest of) a request. Longer
    // than the clients' own idle time-out, so that they drop a kept-alive connection first.
    std::chrono::milliseconds idleTimeout{60'000};

    bool operator==(const HttpServerLimits&) const = default;
};

// The largest request body the routes read (readBodyLimited); longer bodies are not kept in memory.
inline constexpr std::int64_t maxRequestBodyBytes = 65'536;

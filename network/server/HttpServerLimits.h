#pragma once

#include <chrono>
#include <cstdint>

// The bounds that keep one peer from holding the server's memory, sockets or time.
struct HttpServerLimits {
    // Request line plus every header field and value.
    std::int64_t maxHeaderBytes = 32 * 1024;
    // Connections served at once. One more takes the place of the oldest idle connection, or is closed
    // as soon as its handshake is done when every connection is busy.
    int maxConnections = 256;
    // Connections still in their TLS handshake, beyond which the listener stops accepting for a while.
    int maxPendingHandshakes = 64;
    // What one remote address may hold, well under the bounds above, so that one host cannot shut out
    // every other peer: one more connection from it is closed at once.
    int maxConnectionsPerAddress = 32;
    int maxHandshakesPerAddress = 8;
    std::chrono::milliseconds handshakeTimeout{10'000};
    // A connection that has sent nothing yet gives up its handshake place after this: every peer of ours
    // sends its hello at once, and an honest probe gives up after two seconds itself.
    std::chrono::milliseconds firstByteTimeout{2'000};
    // How long a connection may stay silent while the server waits for (the rest of) a request. Longer
    // than the clients' own idle time-out, so that they drop a kept-alive connection first.
    std::chrono::milliseconds idleTimeout{60'000};
    // From the first byte of a request to the end of its head (request line and headers), however
    // steadily the bytes come: a peer that sends one byte now and then must not hold a connection.
    std::chrono::milliseconds requestHeadTimeout{10'000};
    // From the end of the head to the end of the body. The routes read at most 64 KiB, which takes this
    // long at about 2 KiB/s, far below what any device on a local network sends.
    std::chrono::milliseconds requestBodyTimeout{30'000};
    // While the answers a connection has not yet written reach either bound, its next request is not
    // read: a peer that sends requests without reading the answers is held back by TCP, not by memory.
    std::int64_t maxQueuedAnswerBytes = 1024 * 1024;
    int maxQueuedAnswers = 16;

    bool operator==(const HttpServerLimits&) const = default;
};

// The largest request body the routes read (readBodyLimited); longer bodies are not kept in memory.
inline constexpr std::int64_t maxRequestBodyBytes = 65'536;

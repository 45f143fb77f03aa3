#pragma once

#include <chrono>
#include <optional>

// The three phases of a request, each with its own limit and its own error kind:
// - connect: from the moment the request gets a connection slot until the TLS handshake is done
//   (or, on a kept-alive connection, until the first byte goes out);
// - send: the longest pause while the request is written;
// - receive: the longest pause while waiting for and reading the reply; none waits as long as the peer
//   takes.
struct HttpTimeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds send{5000};
    std::optional<std::chrono::milliseconds> receive;

    bool operator==(const HttpTimeouts&) const = default;

    HttpTimeouts withConnect(std::chrono::milliseconds value) const {
        HttpTimeouts copy = *this;
        copy.connect = value;
        return copy;
    }
    HttpTimeouts withSend(std::chrono::milliseconds value) const {
        HttpTimeouts copy = *this;
        copy.send = value;
        return copy;
    }
    HttpTimeouts withReceive(std::optional<std::chrono::milliseconds> value) const {
        HttpTimeouts copy = *this;
        copy.receive = value;
        return copy;
    }
};

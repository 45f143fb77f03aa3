#pragma once

#include <stdexcept>
#include <string>

// The pairing answer cannot be used: it was empty, unreadable, or came from another device.
class PairingResponseError : public std::runtime_error {
public:
    explicit PairingResponseError(const std::string& message)
        : std::runtime_error(message) {}
};

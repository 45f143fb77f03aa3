#pragma once

#include <stdexcept>
#include <string>

// The server could not be started, for example because the port is taken; the message carries the
// operating system's reason.
class HttpServerError : public std::runtime_error {
public:
    explicit HttpServerError(const std::string& message)
        : std::runtime_error(message) {}
};

#pragma once

#include <stdexcept>

// A route or action asked for the running server while it is stopped.
class ServerNotRunningError : public std::runtime_error {
public:
    ServerNotRunningError()
        : std::runtime_error("The server is not running.") {}
};

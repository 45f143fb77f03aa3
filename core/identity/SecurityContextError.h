#pragma once

#include <stdexcept>
#include <string>

// Making, decoding or checking the device identity failed.
class SecurityContextError : public std::runtime_error {
public:
    explicit SecurityContextError(const std::string& message)
        : std::runtime_error(message) {}
};

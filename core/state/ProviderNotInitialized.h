#pragma once

#include <stdexcept>
#include <string>

// Thrown when a provider that start-up must override is read without the override.
class ProviderNotInitialized : public std::runtime_error {
public:
    explicit ProviderNotInitialized(const std::string& message)
        : std::runtime_error(message) {}
};

#pragma once

#include <stdexcept>
#include <string>

// The preference store could not be opened, could not persist a change, or lacks a value it must hold.
class PreferenceStoreError : public std::runtime_error {
public:
    explicit PreferenceStoreError(const std::string& message)
        : std::runtime_error(message) {}
};

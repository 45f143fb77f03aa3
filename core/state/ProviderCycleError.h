#pragma once

#include <stdexcept>
#include <string>

// A provider's factory read, directly or through others, the provider it was building.
class ProviderCycleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

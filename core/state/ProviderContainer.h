#pragma once

#include "core/state/Provider.h"

#include <memory>
#include <unordered_map>
#include <vector>

// The app-wide state container: builds each provider's value once, on first read, and owns it.
// Values are released in the reverse order of their creation, so a service outlives the ones built on it.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<ProviderOverride> overrides = {});
    ~ProviderContainer();

    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    template <class T> std::shared_ptr<T> read(const Provider<T>& provider) {
        if (auto found = values_.find(&provider); found != values_.end())
            return std::static_pointer_cast<T>(found->second);
        std::shared_ptr<T> value = provider.create(*this);
        store(&provider, value);
        return value;
    }

    // Convenience for the common case: a reference to the provided object.
    template <class T> T& get(const Provider<T>& provider) { return *read(provider); }

    template <class T> bool has(const Provider<T>& provider) const { return values_.contains(&provider); }

private:
    void store(const void* key, std::shared_ptr<void> value);

    std::unordered_map<const void*, std::shared_ptr<void>> values_;
    std::vector<const void*> creationOrder_;
};

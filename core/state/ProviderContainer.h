#pragma once

#include "core/state/Provider.h"

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

// How the program's parts get what they use — one rule for every class:
// - A class's constructor takes what it uses, as a `Dependencies` struct of typed pointers, each member
//   with a line saying what it is for.
// - Only provider factories read the container; no class stores a ProviderContainer.
// - Services that reach each other (the server and its routes, the registry, multicast and DNS-SD, the
//   discovery client) take a `Lazy<T>` (core/state/Lazy.h) for the one built later, instead of an eager
//   pointer; a read cycle fails with ProviderCycleError naming the providers.
// - An interface exists only where a test needs a fake or the host implements it.
// - A process-wide singleton only for what the process has once: the log hub, the text runtime, the
//   host's platform registry.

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
        const BuildingMark building(*this, &provider, provider.name());
        std::shared_ptr<T> value = provider.create(*this);
        store(&provider, value);
        return value;
    }

    // Convenience for the common case: a reference to the provided object.
    template <class T> T& get(const Provider<T>& provider) { return *read(provider); }

    template <class T> bool has(const Provider<T>& provider) const { return values_.contains(&provider); }

private:
    // Marks a provider as being built for the length of its factory, so that a factory reading itself
    // again, directly or through others, fails instead of recursing without end.
    class BuildingMark {
    public:
        BuildingMark(ProviderContainer& container, const void* key, const QString& name);
        ~BuildingMark();
        BuildingMark(const BuildingMark&) = delete;
        BuildingMark& operator=(const BuildingMark&) = delete;

    private:
        std::vector<std::pair<const void*, QString>>& building_;
    };

    void store(const void* key, std::shared_ptr<void> value);

    std::unordered_map<const void*, std::shared_ptr<void>> values_;
    std::vector<const void*> creationOrder_;
    std::vector<std::pair<const void*, QString>> building_;
};

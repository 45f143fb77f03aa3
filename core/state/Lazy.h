#pragma once

#include "core/state/ProviderContainer.h"

#include <functional>
#include <memory>
#include <stdexcept>

// A service reached when it is used, not when its user is built: for services that reach each other
// (the server's routes and the server, discovery and the registry), so that neither has to exist
// before the other. Each use resolves it afresh, so a rebuilt provider is never seen stale.
template <class T> class Lazy {
public:
    using Resolve = std::function<std::shared_ptr<T>()>;

    Lazy() = default;
    // `existing` gives the service only when it has been made already; without it, `resolve` is asked.
    explicit Lazy(Resolve resolve, Resolve existing = {})
        : resolve_(std::move(resolve))
        , existing_(existing ? std::move(existing) : resolve_) {}

    // The service of `provider` in `container`, read on each use. The container outlives what it built.
    static Lazy fromProvider(ProviderContainer& container, const Provider<T>& provider) {
        return Lazy([&container, &provider] { return container.read(provider); },
                    [&container, &provider] {
                        return container.has(provider) ? container.read(provider) : std::shared_ptr<T>();
                    });
    }
    // An already built service, for tests and for services made outside the container.
    static Lazy of(std::shared_ptr<T> service) {
        return Lazy([service = std::move(service)] { return service; });
    }

    // The service, held by the caller for as long as it keeps the pointer. Throws when unset.
    std::shared_ptr<T> get() const {
        if (!resolve_)
            throw std::logic_error("Lazy service used before it was set");
        return resolve_();
    }
    // The service when it has been made already, else none: for a clean-up that has nothing to undo
    // when the service never ran, and must not make it only to stop it.
    std::shared_ptr<T> ifBuilt() const {
        if (!existing_)
            throw std::logic_error("Lazy service used before it was set");
        return existing_();
    }
    explicit operator bool() const { return static_cast<bool>(resolve_); }

private:
    Resolve resolve_;
    Resolve existing_;
};

#pragma once

#include "core/state/ProviderContainer.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>

// Reads a service from the container and runs its asynchronous `operation`, holding the service until
// the operation completes: the container may let go of it meanwhile (a provider rebuilt or released).
// A failing read fails the returned task, as a failing operation does.
template <typename Service, typename Operation, typename... Arguments>
auto runOnProvided(ProviderContainer& container, const Provider<Service>& provider, Operation operation,
                   Arguments... arguments)
    -> decltype(std::invoke(operation, std::declval<Service&>(), std::move(arguments)...)) {
    const std::shared_ptr<Service> service = container.read(provider);
    auto running = std::invoke(operation, *service, std::move(arguments)...);
    co_return co_await std::move(running);
}

#pragma once

#include "core/async/Lifetime.h"
#include "core/async/TaskPool.h"
#include "network/registry/NearbyDevicesNotifier.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Hands each result of `pool` to `record`, in finishing order, for as long as the owner behind `alive`
// exists and the registry stays discoverable. Hiding discovery cancels the pool: what is still under
// way then changes nothing.
template <class T, class Record>
QCoro::Task<> recordWhileDiscoverable(std::shared_ptr<TaskPool<T>> pool, Lifetime::Guard alive,
                                      const NearbyDevicesNotifier& registry, Record record) {
    while (true) {
        std::optional<T> result = co_await pool->next();
        if (!result || !alive.alive())
            co_return;
        if (!registry.state().discoverable) {
            pool->cancel();
            co_return;
        }
        record(*result);
    }
}

/*
 * Supplies the container's clock by default: a SystemClock, built without reading any other
 * provider from the container.
 */
#include "core/async/ClockProvider.h"

#include "core/async/Clock.h"
#include "core/async/SystemClock.h"
#include "core/state/ProviderContainer.h"

const Provider<Clock> clockProvider{"clockProvider", [](ProviderContainer&) -> std::shared_ptr<Clock> {
                                        return std::make_shared<SystemClock>();
                                    }};

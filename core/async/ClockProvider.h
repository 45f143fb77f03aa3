#pragma once

#include "core/async/Clock.h"
#include "core/async/SystemClock.h"
#include "core/state/ProviderContainer.h"

// The clock of every service in the container; tests override it with a fake.
inline const Provider<Clock> clockProvider{"clockProvider", [](ProviderContainer&) -> std::shared_ptr<Clock> {
                                               return std::make_shared<SystemClock>();
                                           }};

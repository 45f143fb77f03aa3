#pragma once

#include "core/async/Clock.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// Waits for `work` at most `bound` on `clock`: true when it finished in time, false when the bound
// passed first (the work then runs on by itself and its outcome is dropped). A failure that comes
// within the bound is rethrown.
QCoro::Task<bool> finishesWithin(std::shared_ptr<Clock> clock, std::chrono::milliseconds bound,
                                 QCoro::Task<> work);

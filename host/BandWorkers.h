#pragma once

#include <functional>

// Runs `count` workers at once, the first on the calling thread and each other one on a thread of its
// own, and returns once all have ended. Each is given its index and a check that tells it whether
// another has failed, so that it can give up at its next step; the first failure is then rethrown.
void runBandWorkers(int count,
                    const std::function<void(int worker, const std::function<bool()>& othersFailed)>& work);

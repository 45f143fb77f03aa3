#pragma once

#include "core/async/Clock.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class PersistenceService;

// The single-instance check of a desktop start: asks an instance of the program already running on
// this computer, over the show route on 127.0.0.1 at the stored port, to bring its window forward.
// True when one answered with a success status. Only the running instance passes: the request is
// pinned to this device's own certificate, which it also presents, so a different program on the port
// learns nothing and gets nothing. Every failure (nothing listening, a time-out, a refused certificate,
// a status such as 403) is false and is not logged: it is how every first instance starts.
struct RunningInstanceProbe {
    // Bounds the start-up delay of a first instance: a port that does not accept a connection on the
    // loopback address within it has no instance behind it. Also the longest pause while the request
    // is written.
    static constexpr std::chrono::milliseconds connectTimeout{100};
    // Once the port accepted, the handshake and the answer: a running instance on a busy computer (a
    // login with many programs starting, a build) takes far longer than the connection to answer, and
    // giving it up would start a second program. Only a listener that accepts and then stays silent
    // holds up the start this long.
    static constexpr std::chrono::milliseconds answerDeadline{5000};
};

QCoro::Task<bool> askRunningInstanceToShow(std::shared_ptr<PersistenceService> store,
                                           std::shared_ptr<Clock> clock);
// The same on the system clock.
QCoro::Task<bool> askRunningInstanceToShow(std::shared_ptr<PersistenceService> store);

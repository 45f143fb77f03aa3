#pragma once

#include "core/logging/Logger.h"

#include <QString>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

// How coroutines are awaited throughout: a call whose arguments make temporaries is named first,
//     QCoro::Task<> start = server->start(Options{port});
//     co_await std::move(start);
// never awaited in one expression (`co_await server->start(Options{port})`). GCC 12 mishandles
// temporaries inside an awaited call expression (an argument, a moved lambda capture): it can destroy
// them while the callee still uses them and resume into freed memory. Naming the task ends the call's
// full expression, whose temporaries the callee has copied into its frame, before the co_await begins.

// Text of the exception in flight, for log lines ("unknown error" for non-std exceptions).
QString describeCurrentException();
QString describeException(const std::exception_ptr& error);

// Starts a coroutine on behalf of an event (a slot, a timer, a route, a datagram): it runs on by itself,
// and whatever it throws is logged as a WARNING "<what>" with the error, never reaching the event loop.
void runGuarded(QCoro::Task<> task, const Logger& logger, const QString& what);

// The same, for work that must answer in its own way on failure.
void runGuarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> onFailure);

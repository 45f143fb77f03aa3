#pragma once

#include "network/tls/HttpClientError.h"
#include "network/tls/HttpResponse.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The end of one request, filled in when its task completes. (QCoro's waitFor never returns when the
// task throws, so the tests wait through this instead.)
struct PinnedOutcome {
    bool done = false;
    std::optional<HttpResponse> response;
    std::exception_ptr failure;

    std::optional<HttpClientError> error() const {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const HttpClientError& error) {
            return error;
        } catch (...) {
        }
        return std::nullopt;
    }
    std::optional<HttpClientErrorKind> kind() const {
        const std::optional<HttpClientError> failed = error();
        return failed ? std::optional<HttpClientErrorKind>(failed->kind()) : std::nullopt;
    }
};

inline QCoro::Task<> pinnedCapture(QCoro::Task<HttpResponse> task, std::shared_ptr<PinnedOutcome> outcome) {
    try {
        outcome->response = co_await std::move(task);
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->done = true;
}

// Starts a request and returns where its end will show.
inline std::shared_ptr<PinnedOutcome> startPinned(QCoro::Task<HttpResponse> task) {
    auto outcome = std::make_shared<PinnedOutcome>();
    pinnedCapture(std::move(task), outcome);
    return outcome;
}

// Runs the event loop until the condition holds, for at most `limitMs` of real time (the sockets are
// real; no fake-clock time passes here). Returns whether it held.
inline bool pumpUntil(const std::function<bool()>& condition, int limitMs = 20000) {
    QDeadlineTimer deadline(limitMs);
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets real socket events run for a moment of real time.
inline void pumpFor(int milliseconds) {
    pumpUntil([] { return false; }, milliseconds);
}

// Runs the request to its end and gives its response, or throws what it threw.
inline HttpResponse awaitPinned(QCoro::Task<HttpResponse> task) {
    const std::shared_ptr<PinnedOutcome> outcome = startPinned(std::move(task));
    if (!pumpUntil([&] { return outcome->done; }))
        throw std::runtime_error("the request did not end");
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    return *outcome->response;
}

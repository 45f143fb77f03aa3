#include "core/async/EventBoundary.h"

#include <stdexcept>

namespace {

QCoro::Task<> guardTask(QCoro::Task<> task, std::function<void(std::exception_ptr)> onFailure) {
    try {
        co_await std::move(task);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        try {
            onFailure(error);
        } catch (...) {
            // A failing failure handler has nowhere left to report to.
        }
    }
}

} // namespace

QString describeException(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

QString describeCurrentException() {
    return describeException(std::current_exception());
}

void runGuarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> onFailure) {
    // The returned task is dropped on purpose: a QCoro task runs to its end without an owner.
    guardTask(std::move(task), std::move(onFailure));
}

void runGuarded(QCoro::Task<> task, const Logger& logger, const QString& what) {
    runGuarded(std::move(task),
               [logger, what](std::exception_ptr error) { logger.warning(what, describeException(error)); });
}

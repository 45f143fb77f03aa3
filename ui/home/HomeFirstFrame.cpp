/*
 * Runs the home page's start-up steps in sequence in one coroutine, which waits only for the
 * services.
 */
#include "ui/home/HomeFirstFrame.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/tabs/HomeTabNotifier.h"

QCoro::Task<> HomeFirstFrame::run() const {
    // The object this was called on may be gone when the coroutine resumes, so the steps after the
    // wait read this copy in its own frame.
    const HomeFirstFrame steps = *this;
    steps.homeTab->dispatch(SetHomeTabAction{HomeTab::Show});
    try {
        QCoro::Task<> start = steps.startAppServices();
        co_await std::move(start);
    } catch (...) {
        Logger(QStringLiteral("Init"))
            .warning(QStringLiteral("Starting the services failed"), describeCurrentException());
    }
    steps.registerSleepHandler();
    if (steps.stillMounted())
        steps.started->markStarted();
}

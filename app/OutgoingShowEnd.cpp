/*
 * Combines two answers, whether the ending finished within 5000 ms and whether the display
 * confirmed it.
 */
#include "app/OutgoingShowEnd.h"

#include "core/async/FinishesWithin.h"

namespace {

QCoro::Task<> keepOutcome(std::shared_ptr<GallerySessionEnds> sessions, std::shared_ptr<bool> ended) {
    *ended = co_await sessions->endOutgoingSessionOnce(SessionStopReason::Quit);
}

} // namespace

QCoro::Task<bool> outgoingShowEndedInTime(std::shared_ptr<GallerySessionEnds> sessions,
                                          std::shared_ptr<Clock> clock) {
    // Shared with the ending task, so the flag stays valid even if that task writes to it after
    // the bound has passed.
    const auto ended = std::make_shared<bool>(false);
    const bool finished = co_await finishesWithin(std::move(clock), outgoingShowEndBound,
                                                  keepOutcome(std::move(sessions), ended));
    co_return finished&&* ended;
}

/*
 * Tells single from double taps with one timer, and turns a fling's velocity into a step. tapped()
 * starts the timer, whose timeout emits singleTap, and doubleTapped() stops it.
 */
#include "ui/session/PreviewGestures.h"

#include "core/async/Clock.h"

#include <cmath>

PreviewGestures::PreviewGestures(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , pendingTap_(dependencies.clock->createTimer())
    , interval_(dependencies.doubleTapInterval) {
    connect(pendingTap_.get(), &ClockTimer::timeout, this, &PreviewGestures::singleTap);
}

PreviewGestures::~PreviewGestures() = default;

void PreviewGestures::tapped() {
    pendingTap_->start(interval_);
}

void PreviewGestures::doubleTapped() {
    pendingTap_->stop();
    emit doubleTap();
}

std::optional<QString> PreviewGestures::swipeAction(double velocity) {
    // NaN fails each comparison, so without the finite check it would come out as "next".
    if (!std::isfinite(velocity) || std::abs(velocity) < minimumSwipeVelocity)
        return std::nullopt;
    return velocity > 0 ? QStringLiteral("previous") : QStringLiteral("next");
}

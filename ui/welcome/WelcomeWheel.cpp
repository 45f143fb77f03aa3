/*
 * Maps one wheel signal to a decision from its argument alone, keeping no state between calls.
 */
#include "ui/welcome/WelcomeWheel.h"

#include <cmath>

WelcomeWheelDecision decideWelcomeWheel(const WelcomeWheelSignal& signal) {
    using Kind = WelcomeWheelDecision::Kind;
    if (!signal.pointerOverPager && signal.pageScrolled)
        return {Kind::Ignore, 0};
    const double delta = std::abs(signal.dy) >= std::abs(signal.dx) ? signal.dy : signal.dx;
    if (delta == 0)
        return {Kind::Ignore, 0};
    const int target = signal.currentPage + (delta > 0 ? 1 : -1);
    const bool valid = target >= 0 && target < signal.pageCount;
    // Comes before the range check, so mid-animation even a turn past the first or last page is
    // claimed.
    if (signal.animating)
        return {Kind::Consume, 0};
    if (!valid)
        return {Kind::Ignore, 0};
    return {Kind::GoTo, target};
}

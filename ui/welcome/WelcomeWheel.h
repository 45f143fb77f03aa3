#pragma once

// What a mouse wheel or trackpad signal over the welcome page does.
struct WelcomeWheelSignal {
    // The pointer is over the pager (desktop only).
    bool pointerOverPager = false;
    // The page's vertical scroll view is away from its top.
    bool pageScrolled = false;
    double dx = 0;
    double dy = 0;
    int currentPage = 0;
    // A page animation is running.
    bool animating = false;
    int pageCount = 3;
};

struct WelcomeWheelDecision {
    enum class Kind {
        // Left to whatever else takes wheel signals (the page's scroll view).
        Ignore,
        // Claimed, so nothing else scrolls, but nothing moves.
        Consume,
        // Claimed: go to `target`.
        GoTo,
    };
    Kind kind = Kind::Ignore;
    int target = 0;

    bool operator==(const WelcomeWheelDecision&) const = default;
};

// The dominant axis decides (vertical on a tie); a positive delta goes forward. With the pointer outside
// the pager and the page scrolled, the wheel scrolls the page. While animating every signal the pager
// would take is swallowed.
WelcomeWheelDecision decideWelcomeWheel(const WelcomeWheelSignal& signal);

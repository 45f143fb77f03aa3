#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// Taps and swipes on a slideshow's photo. A tap counts only once the double-click interval has passed
// without a second one: a double tap is one gesture, never a tap as well.
class PreviewGestures : public QObject {
    Q_OBJECT
public:
    // The slowest fling that turns the photo, in logical pixels a second.
    static constexpr double minimumSwipeVelocity = 150;

    struct Dependencies {
        std::shared_ptr<Clock> clock;
        std::chrono::milliseconds doubleTapInterval{400};
    };

    explicit PreviewGestures(Dependencies dependencies, QObject* parent = nullptr);
    ~PreviewGestures() override;

    // The first tap of what may become a double tap.
    void tapped();
    void doubleTapped();

    // "previous" for a fling to the right, "next" to the left; none for a slower drag.
    static std::optional<QString> swipeAction(double velocity);

signals:
    void singleTap();
    void doubleTap();

private:
    std::unique_ptr<ClockTimer> pendingTap_;
    std::chrono::milliseconds interval_;
};

/*
 * Runs two separate countdowns, one for the bar and one for the cursor, under a shared set of
 * holds: pointers, gestures, scrolls, dialogs and the ending flag. Letting go of a pointer,
 * gesture, scroll or dialog leads to rearmHideTimers, which restarts both countdowns when hiding
 * is allowed and stops them otherwise. The timeouts test the same condition again before they hide
 * anything. Visibility changes pass through setVisible, which emits changed only when a flag
 * really differs.
 */
#include "ui/slideshow/PlayerControls.h"

#include "core/async/Clock.h"

// The timers are made from dependencies_.clock, so dependencies_ has to stay declared before them
// in the class.
PlayerControls::PlayerControls(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , overlayTimer_(dependencies_.clock->createTimer())
    , cursorTimer_(dependencies_.clock->createTimer()) {
    connect(overlayTimer_.get(), &ClockTimer::timeout, this, [this] {
        if (canHideControls() && overlayVisible_)
            setVisible(false, cursorVisible_);
    });
    connect(cursorTimer_.get(), &ClockTimer::timeout, this, [this] {
        if (canHideControls() && cursorVisible_)
            setVisible(overlayVisible_, false);
    });
}

PlayerControls::~PlayerControls() = default;

// All holds must be gone: with two fingers down, lifting one leaves the other's id in the set and
// hiding stays blocked.
bool PlayerControls::canHideControls() const {
    return !ending_ && pressedPointers_.isEmpty() && panZoomPointers_.isEmpty() && activeScrolls_.isEmpty() &&
           openDialogCount_ == 0 && (playing_ || allowHideWhenPaused_);
}

void PlayerControls::setPlaying(bool playing) {
    if (playing_ == playing)
        return;
    playing_ = playing;
    rearmHideTimers();
}

void PlayerControls::remoteNavigated() {
    if (playing_ || allowHideWhenPaused_)
        return;
    // Lasts until showControls or a scroll in the bar clears it; revealCursor leaves it set.
    allowHideWhenPaused_ = true;
    rearmHideTimers();
}

void PlayerControls::showControls(bool revealOverlay) {
    if (ending_)
        return;
    allowHideWhenPaused_ = false;
    if ((revealOverlay && !overlayVisible_) || !cursorVisible_)
        setVisible(revealOverlay ? true : overlayVisible_, true);
    rearmHideTimers();
}

void PlayerControls::revealCursor() {
    if (ending_)
        return;
    if (!cursorVisible_)
        setVisible(overlayVisible_, true);
    rearmHideTimers();
}

void PlayerControls::toggleOverlay() {
    if (ending_)
        return;
    if (!overlayVisible_) {
        showControls();
        return;
    }
    setVisible(false, cursorVisible_);
    // A scroll left in the set would go on blocking both timers after the bar is gone. Its late
    // scrollEnded then finds nothing to remove and does nothing.
    activeScrolls_.clear();
    // Brings the cursor back without the bar. In a paused show this also withdraws the permission
    // to hide, so the cursor then stays.
    showControls(false);
}

void PlayerControls::rearmHideTimers() {
    if (!canHideControls()) {
        cancelHideTimers();
        return;
    }
    restartOverlayTimer();
    restartCursorTimer();
}

void PlayerControls::cancelHideTimers() {
    overlayTimer_->stop();
    cursorTimer_->stop();
}

void PlayerControls::restartOverlayTimer() {
    overlayTimer_->stop();
    if (canHideControls() && overlayVisible_)
        overlayTimer_->start(overlayDelay);
}

void PlayerControls::restartCursorTimer() {
    cursorTimer_->stop();
    if (dependencies_.desktop && canHideControls() && cursorVisible_)
        cursorTimer_->start(cursorDelay);
}

void PlayerControls::pointerPressed(int pointerId) {
    pressedPointers_.insert(pointerId);
    revealCursor();
}

void PlayerControls::pointerReleased(int pointerId) {
    pressedPointers_.remove(pointerId);
    rearmHideTimers();
}

void PlayerControls::panZoomStarted(int pointerId) {
    panZoomPointers_.insert(pointerId);
    revealCursor();
}

void PlayerControls::panZoomEnded(int pointerId) {
    panZoomPointers_.remove(pointerId);
    rearmHideTimers();
}

void PlayerControls::scrollStarted(const QObject* scroller) {
    activeScrolls_.insert(scroller);
    allowHideWhenPaused_ = false;
    cancelHideTimers();
}

void PlayerControls::scrollEnded(const QObject* scroller) {
    if (activeScrolls_.remove(scroller))
        rearmHideTimers();
}

void PlayerControls::dialogOpened() {
    ++openDialogCount_;
    cancelHideTimers();
}

void PlayerControls::dialogClosed() {
    // Clamped at 0: a surplus close that left -1 would make the next open count as 0 and hold
    // nothing.
    openDialogCount_ = std::max(0, openDialogCount_ - 1);
    rearmHideTimers();
}

void PlayerControls::setEnding(bool ending) {
    if (ending_ == ending)
        return;
    ending_ = ending;
    if (ending_)
        cancelHideTimers();
}

void PlayerControls::setVisible(bool overlay, bool cursor) {
    if (overlayVisible_ == overlay && cursorVisible_ == cursor)
        return;
    overlayVisible_ = overlay;
    cursorVisible_ = cursor;
    emit changed();
}

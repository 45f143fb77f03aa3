/*
 * Remembers the value applied last and a queue of unconfirmed requests, so that the player's own
 * window changes can be told from the system's.
 */
#include "ui/slideshow/PlayerFullscreen.h"

#include "ui/slideshow/PlayerWindow.h"

PlayerFullscreen::PlayerFullscreen(PlayerWindow* window)
    : window_(window) {}

void PlayerFullscreen::apply(bool fullscreen) {
    if (applied_ == fullscreen)
        return;
    applied_ = fullscreen;
    if (!window_ || expectedState() == fullscreen)
        return;
    requested_.append(fullscreen);
    window_->setFullScreen(fullscreen);
}

std::optional<bool> PlayerFullscreen::windowChanged(bool fullScreen, bool sessionFullscreen) {
    // The report of the oldest request of ours that asked for this state; the manager answers in order.
    if (const qsizetype own = requested_.indexOf(fullScreen); own >= 0) {
        // Older unanswered requests go as well: with true and false pending, a report of false
        // empties the queue.
        requested_.remove(0, own + 1);
        return std::nullopt;
    }
    applied_ = fullScreen;
    if (fullScreen == sessionFullscreen)
        return std::nullopt;
    return fullScreen;
}

// The newest pending request outranks the window's present state, which may still lag behind it.
bool PlayerFullscreen::expectedState() const {
    return requested_.isEmpty() ? window_->isFullScreen() : requested_.back();
}

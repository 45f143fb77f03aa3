#pragma once

#include <QList>
#include <optional>

class PlayerWindow;

// Keeps the window's full screen and the show's "fullscreen" in step. The show's value is applied to
// the window; a change the system makes (its window button, a shortcut) goes back to the show. The
// window manager reports the player's own requests later, one by one: while such a report is awaited it
// is recognised as the player's own and not written back, so that two quick toggles do not undo each
// other.
class PlayerFullscreen {
public:
    explicit PlayerFullscreen(PlayerWindow* window);

    // Brings the window to the show's value; nothing when that was applied last already.
    void apply(bool fullscreen);
    // The window entered or left full screen: the value to send to the show, when the system made the
    // change and the show differs from it.
    std::optional<bool> windowChanged(bool fullScreen, bool sessionFullscreen);
    // The player goes: the window leaves full screen when the player put it there.
    void leave() { apply(false); }

private:
    bool expectedState() const;

    PlayerWindow* window_;
    std::optional<bool> applied_;
    // The player's requests whose report has not come yet, oldest first.
    QList<bool> requested_;
};

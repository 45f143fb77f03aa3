#pragma once

class QWindow;

// Whether the main window is in front of the user. Wayland has no window list to read, so "in front"
// is the test every Linux desktop can answer: the window is visible, not minimised and active. Active
// includes a dialog of ours in front of it (its transient child), as a sheet counts on other systems.
class WindowOnTopCheck {
public:
    static bool isOnTop(const QWindow& window);
};

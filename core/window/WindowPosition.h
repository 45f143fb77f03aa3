#pragma once

// The window's top-left corner (its frame, with the title bar) in the logical pixels of the desktop.
struct WindowPosition {
    double x = 0;
    double y = 0;

    bool operator==(const WindowPosition&) const = default;

    WindowPosition withX(double next) const { return {next, y}; }
    WindowPosition withY(double next) const { return {x, next}; }
};

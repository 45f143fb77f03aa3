#pragma once

// The size of the window's content, without the frame, in logical pixels.
struct WindowSize {
    double width = 0;
    double height = 0;

    bool operator==(const WindowSize&) const = default;

    WindowSize withWidth(double next) const { return {next, height}; }
    WindowSize withHeight(double next) const { return {width, next}; }
};

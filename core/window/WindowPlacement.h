#pragma once

#include "core/window/DisplayArea.h"
#include "core/window/StoredWindowDimensions.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <optional>

class ScreenLayout;

inline constexpr QSize minimumWindowSize{400, 500};
inline constexpr QSize preferredWindowSize{820, 680};

// The preferred size reduced to the primary display's usable area, never below the minimum.
QSize defaultWindowSize(const std::optional<DisplayArea>& primary);

// Whether the point lies on the usable part of a display: left <= x < right and top <= y < bottom.
// Only the top-left corner counts. None is never visible.
bool isOnVisibleDisplay(const std::optional<WindowPosition>& position, const QList<DisplayArea>& displays);

// Where the window opens: the stored place when its corner is still on a display, else the default
// size centred on the display under the pointer (else the primary one). Without positioning (Wayland)
// the stored size is kept and no position is given.
struct WindowPlacement {
    QSize size;
    std::optional<QPoint> position;

    bool operator==(const WindowPlacement&) const = default;
};

WindowPlacement placeMainWindow(const StoredWindowDimensions& stored, const ScreenLayout& screens,
                                bool canPosition = true);

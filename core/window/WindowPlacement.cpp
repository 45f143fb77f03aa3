/*
 * Decides the window's opening size and position from the stored geometry and the displays. The
 * stored corner is tested first: if it is on a usable area, stored values are used, otherwise a
 * default size is centred on a chosen display. Sizes are settled before positions because centring
 * depends on them.
 */
#include "core/window/WindowPlacement.h"

#include "core/window/ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Uses left plus width because QRect's right() is one less. On a display from 0 with width 1920, x
// = 1919.5 is inside and 1920 is not.
bool contains(const QRect& area, double x, double y) {
    return area.left() <= x && x < area.left() + area.width() && area.top() <= y &&
           y < area.top() + area.height();
}

QSize atLeastMinimum(QSize size) {
    return size.expandedTo(minimumWindowSize);
}

QSize roundedSize(WindowSize size) {
    return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

QPoint centredOn(const DisplayArea& display, QSize window) {
    const QRect area = display.visible();
    const auto centre = [](int start, int length, int extent) {
        // With 1920 usable and a window of 820 the offset is 550. A window larger than the area
        // gets a negative offset, and floor rounds that downwards too: 399 less 500 gives -51.
        return start + static_cast<int>(std::floor((length - extent) / 2.0));
    };
    return {centre(area.left(), area.width(), window.width()),
            centre(area.top(), area.height(), window.height())};
}

std::optional<DisplayArea> displayUnderPointer(const ScreenLayout& screens) {
    const QPoint pointer = screens.cursorPosition();
    for (const DisplayArea& display : screens.displays()) {
        // Compares with the whole display, so a pointer resting on a panel still selects that
        // display.
        if (contains(display.bounds, pointer.x(), pointer.y()))
            return display;
    }
    return screens.primaryDisplay();
}

} // namespace

QSize defaultWindowSize(const std::optional<DisplayArea>& primary) {
    if (!primary)
        return preferredWindowSize;
    const QSize visible = primary->visible().size();
    // A usable area of 800 x 480 gives 800 x 500: the height is first cut to 480, then raised to
    // the minimum, even beyond the area.
    return {std::max(minimumWindowSize.width(), std::min(visible.width(), preferredWindowSize.width())),
            std::max(minimumWindowSize.height(), std::min(visible.height(), preferredWindowSize.height()))};
}

bool isOnVisibleDisplay(const std::optional<WindowPosition>& position, const QList<DisplayArea>& displays) {
    if (!position)
        return false;
    return std::any_of(displays.begin(), displays.end(), [&](const DisplayArea& display) {
        return contains(display.visible(), position->x, position->y);
    });
}

WindowPlacement placeMainWindow(const StoredWindowDimensions& stored, const ScreenLayout& screens,
                                bool canPosition) {
    const QSize fallback = defaultWindowSize(screens.primaryDisplay());
    if (!canPosition)
        return {stored.size ? atLeastMinimum(roundedSize(*stored.size)) : fallback, std::nullopt};
    const bool visible = isOnVisibleDisplay(stored.position, screens.displays());
    WindowPlacement placement;
    // A stored size is dropped along with a corner that is off every display. One kept at 300 x
    // 900 becomes 400 x 900.
    placement.size = visible && stored.size ? atLeastMinimum(roundedSize(*stored.size)) : fallback;
    if (visible) {
        placement.position = QPoint(static_cast<int>(std::lround(stored.position->x)),
                                    static_cast<int>(std::lround(stored.position->y)));
    } else if (const std::optional<DisplayArea> display = displayUnderPointer(screens)) {
        placement.position = centredOn(*display, placement.size);
    }
    return placement;
}

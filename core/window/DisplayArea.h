#pragma once

#include <QRect>

// One display as the window placement sees it: its whole rectangle and the part that windows may use
// (without panels and docks), both in the logical pixels of the desktop.
struct DisplayArea {
    QRect bounds;
    QRect available;

    bool operator==(const DisplayArea&) const = default;

    // The usable part, or the whole display when none is reported.
    QRect visible() const { return available.isEmpty() ? bounds : available; }
};

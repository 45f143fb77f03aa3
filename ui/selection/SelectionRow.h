#pragma once

#include <QString>

// One photo of the working selection as its views show it.
struct SelectionRow {
    // The item's key: the thumbnail's and the row's identity.
    QString key;
    QString displayName;
    // The photo-library album it came from; empty when none.
    QString albumName;
    // Its place in the selection.
    int position = 0;

    bool operator==(const SelectionRow&) const = default;
};

#pragma once

#include <QString>
#include <QStringList>

// One card of the recent tab's grid, ready to draw.
struct RecentAlbumRow {
    QString albumId;
    QString title;
    // The devices (while no filter is chosen) and the last use, joined by " • ".
    QString detail;
    int photoCount = 0;
    // As text: a use count read from the file may exceed what a view's integer holds.
    QString useCount;
    QString photoCountTip;
    QString useCountTip;
    bool pinned = false;
    bool selected = false;
    // Being opened: dimmed, with a spinner, and deaf to taps.
    bool busy = false;
    // The photos that cannot be shown any more; -1 while they are counted (or the count failed).
    int unavailableCount = -1;
    // Whether the collage's photos are known (after a failed check: known to be none).
    bool previewReady = false;
    // The keys of the first available photos, at most 4, for the collage.
    QStringList previewKeys;

    bool operator==(const RecentAlbumRow&) const = default;
};

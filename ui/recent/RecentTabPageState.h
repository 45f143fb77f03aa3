#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What the recent tab keeps while it is there; the albums themselves stay the library's.
struct RecentTabPageState {
    // In the order they were selected, pruned to the albums shown.
    QStringList selectedIds;
    bool selectionMode = false;
    // The selection is being opened.
    bool combinedOpenBusy = false;
    // The chosen target entry, -1 for all albums.
    int selectedTarget = -1;
    // The albums being opened one by one.
    QSet<QString> opening;
    // The recent tab is the home page's current tab.
    bool tabCurrent = false;

    bool operator==(const RecentTabPageState&) const = default;
};

#pragma once

#include <QString>

// One chip of the recent tab's filter row: "All" (or "Albums" while there is no device), or a device.
struct RecentChipRow {
    // "all", a device's fingerprint, or "this-device".
    QString key;
    // What picking it hands to the page: the entry's index, -1 for all albums.
    int index = -1;
    QString label;
    // The device type's icon; empty for "All".
    QString iconName;
    bool selected = false;

    bool operator==(const RecentChipRow&) const = default;
};

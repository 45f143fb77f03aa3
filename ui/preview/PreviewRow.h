#pragma once

#include <QString>

// One page of the photo preview.
struct PreviewRow {
    // The item's key: the page's identity and its pictures' key.
    QString key;
    QString displayName;
    // Width over height of the photo's cached thumbnail; 1 until one is known.
    double aspectRatio = 1;

    bool operator==(const PreviewRow&) const = default;
};

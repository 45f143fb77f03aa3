#pragma once

#include <QString>

struct GalleryItem;

// The text on one line of the log: each run of line breaks one blank, and a text of 122 characters or
// more cut to 114 and "..."; for any text from a peer, such as a device's alias.
QString singleLineLogText(const QString& text);
// The item's name so.
QString singleLineLogText(const GalleryItem& item);

#pragma once

#include <QString>

struct GalleryItem;

// The item's name on one line of the log: each run of line breaks one blank, and a name of 122 characters
// or more cut to 114 and "...".
QString singleLineLogText(const GalleryItem& item);
// The same for any text from a peer, such as a device's alias.
QString singleLineLogText(const QString& text);

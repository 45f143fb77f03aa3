#pragma once

#include "gallery/library/GalleryItem.h"

#include <QList>
#include <QString>

// The identity of an ordered selection: SHA-256, as 64 lower-case hex digits, of the item keys joined by
// "\n" in UTF-8. The same photos in another order hash differently; no photos hash the empty text.
QString selectionHash(const QList<GalleryItem>& items);

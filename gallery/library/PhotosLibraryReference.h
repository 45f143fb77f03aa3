#pragma once

#include "gallery/library/GalleryItem.h"

#include <QString>

// Files that the system Photos application exports by reference are named like
// "uuid=…&code=…&library=…&type=…&mode=…": such a name says nothing to the user.
bool isPhotosLibraryReference(const QString& text);
// A file item whose name, file name or folder name is such a reference.
bool hasPhotosLibraryReference(const GalleryItem& item);

/*
 * Recognises a reference by its start and the presence of the other four fields, whatever their
 * order or values, and looks for one in a desktop file's display name first, then in its path.
 */
#include "gallery/library/PhotosLibraryReference.h"

bool isPhotosLibraryReference(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1String("uuid=")) && trimmed.contains(QLatin1String("&code=")) &&
           trimmed.contains(QLatin1String("&library=")) && trimmed.contains(QLatin1String("&type=")) &&
           trimmed.contains(QLatin1String("&mode="));
}

bool hasPhotosLibraryReference(const GalleryItem& item) {
    if (item.kind != GalleryItemKind::DesktopFile)
        return false;
    if (isPhotosLibraryReference(item.displayName))
        return true;
    if (!item.path)
        return false;
    const QString& path = *item.path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // For "/a/b/c.jpg" the parent is "/a/b" and its last part "b". Without a slash the index is
    // -1, so mid(0) below tests the whole path and the parent stays empty.
    const QString parent = slash > 0 ? path.left(slash) : QString();
    return isPhotosLibraryReference(path.mid(slash + 1)) ||
           isPhotosLibraryReference(parent.mid(parent.lastIndexOf(QLatin1Char('/')) + 1));
}

/*
 * Translates photo kinds to their stored names and back; both functions must keep the same
 * spellings, or photos already saved would no longer read as their kind.
 */
#include "gallery/library/GalleryItemKind.h"

QString galleryItemKindName(GalleryItemKind kind) {
    return kind == GalleryItemKind::MobileLibraryAsset ? QStringLiteral("mobileLibraryAsset")
                                                       : QStringLiteral("desktopFile");
}

std::optional<GalleryItemKind> galleryItemKindFromName(const QString& name) {
    if (name == QLatin1String("mobileLibraryAsset"))
        return GalleryItemKind::MobileLibraryAsset;
    if (name == QLatin1String("desktopFile"))
        return GalleryItemKind::DesktopFile;
    return std::nullopt;
}

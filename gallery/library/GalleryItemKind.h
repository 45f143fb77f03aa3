#pragma once

#include <QString>
#include <optional>

// Where a photo comes from; the library file writes the name.
enum class GalleryItemKind {
    // A photo of the system photo library, named by its asset id.
    MobileLibraryAsset = 0,
    // An image file the user picked.
    DesktopFile = 1,
};

// "mobileLibraryAsset" or "desktopFile".
QString galleryItemKindName(GalleryItemKind kind);
// The kind of that exact name; none for any other text.
std::optional<GalleryItemKind> galleryItemKindFromName(const QString& name);

#pragma once

#include <QString>
#include <optional>

// What a rendition is for: a thumbnail (256 px, JPEG quality 75) or a picture for the display (an edge
// of the ladder 1280, 1920, 2560, 3840, quality 85). The indexes are those of the wire format.
enum class GalleryAssetVariant { Thumbnail = 0, Display = 1 };

// The name in requests, memory keys and disk-cache names: "thumbnail" or "display".
QString galleryAssetVariantName(GalleryAssetVariant variant);
// The text form for logs and test output: "GalleryAssetVariant.thumbnail" or "GalleryAssetVariant.display".
QString galleryAssetVariantText(GalleryAssetVariant variant);
// The variant of that exact (case-sensitive) name; none for no text or any other text.
std::optional<GalleryAssetVariant> parseAssetVariant(const std::optional<QString>& name);

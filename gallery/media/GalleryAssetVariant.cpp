/*
 * Converts variants to and from their names through one shared table, so that both directions
 * agree.
 */
#include "gallery/media/GalleryAssetVariant.h"

#include "core/naming/NameTable.h"

namespace {

// A new variant needs an entry here and a larger count; without an entry it would be named
// "display" and no text would parse to it.
constexpr NameTable<GalleryAssetVariant, 2> galleryAssetVariantNames{{
    {GalleryAssetVariant::Thumbnail, "thumbnail"},
    {GalleryAssetVariant::Display, "display"},
}};

} // namespace

QString galleryAssetVariantName(GalleryAssetVariant variant) {
    return nameOf(galleryAssetVariantNames, variant).value_or(QStringLiteral("display"));
}

QString galleryAssetVariantText(GalleryAssetVariant variant) {
    return QStringLiteral("GalleryAssetVariant.") + galleryAssetVariantName(variant);
}

std::optional<GalleryAssetVariant> parseAssetVariant(const std::optional<QString>& name) {
    if (!name)
        return std::nullopt;
    return fromName(galleryAssetVariantNames, *name);
}

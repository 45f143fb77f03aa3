/*
 * Gives each failure case a fixed sentence from one table. The constructor hands that sentence to
 * std::runtime_error for what(), while description() looks it up again from the stored case, so
 * both carry the same text.
 */
#include "host/GalleryRenditionError.h"

#include "core/naming/NameTable.h"

namespace {

constexpr NameTable<GalleryRenditionError::Case, 4> descriptions{{
    {GalleryRenditionError::Case::sourceUnavailable, "The source image could not be opened."},
    {GalleryRenditionError::Case::decodeFailed, "The source image could not be decoded."},
    {GalleryRenditionError::Case::destinationUnavailable, "The JPEG destination could not be created."},
    {GalleryRenditionError::Case::encodeFailed, "The JPEG rendition could not be finalized."},
}};

} // namespace

GalleryRenditionError::GalleryRenditionError(Case which)
    : std::runtime_error(describe(which).toStdString())
    , which_(which) {}

QString GalleryRenditionError::description() const {
    return describe(which_);
}

QString GalleryRenditionError::describe(Case which) {
    // A case without a table row gets the same text as encodeFailed.
    return nameOf(descriptions, which).value_or(QStringLiteral("The JPEG rendition could not be finalized."));
}

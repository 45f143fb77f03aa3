#include "host/GalleryRenditionError.h"

GalleryRenditionError::GalleryRenditionError(Case which)
    : std::runtime_error(describe(which).toStdString())
    , which_(which) {}

QString GalleryRenditionError::description() const {
    return describe(which_);
}

QString GalleryRenditionError::describe(Case which) {
    switch (which) {
    case Case::sourceUnavailable:
        return QStringLiteral("The source image could not be opened.");
    case Case::decodeFailed:
        return QStringLiteral("The source image could not be decoded.");
    case Case::destinationUnavailable:
        return QStringLiteral("The JPEG destination could not be created.");
    case Case::encodeFailed:
        break;
    }
    return QStringLiteral("The JPEG rendition could not be finalized.");
}

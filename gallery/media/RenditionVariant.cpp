/*
 * Names a variant; whatever is not Thumbnail reads as display.
 */
#include "gallery/media/RenditionVariant.h"

QString renditionVariantName(RenditionVariant variant) {
    return variant == RenditionVariant::Thumbnail ? QStringLiteral("thumbnail") : QStringLiteral("display");
}

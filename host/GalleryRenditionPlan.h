#pragma once

#include <QSize>
#include <QtGlobal>
#include <optional>

// The longest edge a rendition may have, whatever the caller asks.
inline constexpr qint64 renditionEdgeLimit = 8192;
// Sources above this many pixels are refused from their header alone, before any decoding.
inline constexpr qint64 renditionSourcePixelLimit = 50LL * 1024 * 1024;
// Enough for a full-size decode of the largest accepted source at four bytes a pixel.
inline constexpr int renditionAllocationLimitMegabytes = 256;

// How one source is decoded and scaled. Sizes are in the stored orientation, before any EXIF rotation,
// because that is the orientation the image reader scales in.
struct GalleryRenditionPlan {
    QSize output;
    // What the reader is asked to decode to; invalid: the stored size. For a JPEG it is a size libjpeg
    // reaches by its own scaled decode, so the reader scales nothing itself.
    QSize readerScaledSize;
    // A JPEG decoded into a reused buffer and drawn, scaled and turned upright, into a second one in one
    // pass.
    bool drawnFromKeptBuffer = false;

    bool operator==(const GalleryRenditionPlan&) const = default;
};

// The output fits the requested edge (clamped to 1..renditionEdgeLimit) and never enlarges the source.
// None when the source is empty or larger than renditionSourcePixelLimit.
std::optional<GalleryRenditionPlan> planGalleryRendition(QSize stored, qint64 maxEdge, bool jpeg);

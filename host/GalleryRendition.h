#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Larger files are not read into memory for a rendition.
inline constexpr qint64 renditionSourceFileLimit = 256LL * 1024 * 1024;

// A complete JPEG file of the image at `path`: upright by its EXIF orientation, the longer edge at most
// `maxEdge` (clamped to 1..8192, never enlarged), quality clamped to 1..100, in sRGB, transparent parts
// on white, and no metadata of the source. The first frame of an animation. Throws
// GalleryRenditionError. Reads the file and nothing else; safe on any thread, several at once.
QByteArray createGalleryRendition(const QString& path, qint64 maxEdge, qint64 quality);

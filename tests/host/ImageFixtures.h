#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Images for the rendition tests, made at test time.
namespace ImageFixtures {

// Four flat quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
QImage quadrants(int width, int height);
// Smooth gradients with fine noise, so that JPEG sizes depend on the quality.
QImage detailed(int width, int height);

// The stored pixels that EXIF `orientation` (1..8) turns into `upright` when shown.
QImage storedFor(const QImage& upright, int orientation);

QByteArray encode(const QImage& image, const char* format, int quality = 90);
// A JPEG with an APP1 EXIF segment holding only the orientation tag, right after the start marker.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);
// The same JPEG whose frame header claims another size; the scan data stays as it was.
QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height);
// A two-frame animated GIF of 1 x 1 pixels: red, then blue.
QByteArray twoFrameGif();

// The marker codes of the segments before the first scan (0xE1 for APP1, 0xFE for COM, ...).
QList<int> markersBeforeScan(const QByteArray& jpeg);

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Whether two colours differ by at most `tolerance` in each channel.
bool near(QColor actual, QColor expected, int tolerance = 24);

} // namespace ImageFixtures

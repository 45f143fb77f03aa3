/*
 * Makes pictures and JPEG or GIF bytes for tests entirely in code. An upright picture is drawn
 * first, storedFor can rearrange its pixels for an EXIF orientation, encode turns it into file
 * bytes, and the JPEG functions then insert or overwrite header bytes in a copy. Those functions
 * assume that the bytes begin with the two-byte start marker and step over it without checking. No
 * state is kept between calls, and only writeFile touches the disk.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <cmath>
#include <cstdlib>

namespace ImageFixtures {

QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division gives an odd column or row to the right or bottom half: with a
            // width of 5 the split is at 2, so columns 0 and 1 are left and 2 to 4 are right.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            QRgb color = qRgb(255, 0, 0);
            if (right && !bottom)
                color = qRgb(0, 255, 0);
            else if (!right && bottom)
                color = qRgb(0, 0, 255);
            else if (right && bottom)
                color = qRgb(255, 255, 0);
            image.setPixel(x, y, color);
        }
    }
    return image;
}

QImage detailed(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so encoded sizes can be compared between
    // runs.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        // RGB32 keeps one 32-bit QRgb per pixel, which is what allows the row to be written
        // through this pointer.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random.bounded(48));
            // The maximum avoids a division by zero for a width of 1. The ramp reaches 255 in the
            // last column, so noise can push the sum over the edge and it wraps: 255 + 10 becomes
            // 9.
            const int r = (x * 255 / std::max(1, width - 1) + noise) % 256;
            const int g = (y * 255 / std::max(1, height - 1) + noise / 2) % 256;
            const int b = static_cast<int>(127 + 120 * std::sin((x + y) / 23.0)) % 256;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

QImage storedFor(const QImage& upright, int orientation) {
    const int uw = upright.width();
    const int uh = upright.height();
    // Orientations 5 to 8 swap the axes, so an upright 40 x 20 picture is stored as 20 x 40.
    const bool turned = orientation >= 5;
    const int sw = turned ? uh : uw;
    const int sh = turned ? uw : uh;
    QImage stored(sw, sh, QImage::Format_RGB32);
    for (int sy = 0; sy < sh; ++sy) {
        for (int sx = 0; sx < sw; ++sx) {
            // Where stored pixel (sx, sy) is seen: the tag names the side the stored first row and
            // first column are shown on.
            int x = sx;
            int y = sy;
            switch (orientation) {
            case 2:
                x = sw - 1 - sx;
                break;
            case 3:
                x = sw - 1 - sx;
                y = sh - 1 - sy;
                break;
            case 4:
                y = sh - 1 - sy;
                break;
            case 5:
                x = sy;
                y = sx;
                break;
            case 6:
                // For an upright 3 x 2 picture, sw is 2 and sh is 3. Stored (0, 0) reads upright
                // (2, 0) and stored (1, 0) reads (2, 1), so the first stored row runs down the
                // right side.
                x = sh - 1 - sy;
                y = sx;
                break;
            case 7:
                x = sh - 1 - sy;
                y = sw - 1 - sx;
                break;
            case 8:
                x = sy;
                y = sw - 1 - sx;
                break;
            default:
                break;
            }
            stored.setPixel(sx, sy, upright.pixel(x, y));
        }
    }
    return stored;
}

QByteArray encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // A failed write, such as for a format without a plugin, gives an empty array instead of
    // partial bytes.
    if (!writer.write(image))
        return {};
    return bytes;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff;
    // The explicit lengths here and below keep the zero bytes, at which a plain C string would
    // end.
    tiff += QByteArray("MM\x00\x2A", 4);                       // big-endian TIFF header
    tiff += QByteArray("\x00\x00\x00\x08", 4);                 // first IFD at offset 8
    tiff += QByteArray("\x00\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, count 1
    tiff += static_cast<char>(0);
    tiff += static_cast<char>(orientation);
    tiff += QByteArray("\x00\x00", 2);         // value padding
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // A JPEG segment length counts its own two bytes but not the marker. The TIFF part has 26
    // bytes and the Exif prefix 6, so the length is 34.
    const int length = static_cast<int>(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height) {
    QByteArray patched = jpeg;
    qsizetype i = 2;
    while (i + 4 < patched.size()) {
        const auto code = static_cast<unsigned char>(patched[i + 1]);
        const int length =
            (static_cast<unsigned char>(patched[i + 2]) << 8) | static_cast<unsigned char>(patched[i + 3]);
        // These codes mark baseline and progressive frames. One precision byte follows the length,
        // then the height, then the width, both with the high byte first.
        if (code == 0xC0 || code == 0xC2) {
            patched[i + 5] = static_cast<char>(height >> 8);
            patched[i + 6] = static_cast<char>(height & 0xFF);
            patched[i + 7] = static_cast<char>(width >> 8);
            patched[i + 8] = static_cast<char>(width & 0xFF);
            return patched;
        }
        i += 2 + length;
    }
    return patched;
}

QByteArray twoFrameGif() {
    QByteArray gif("GIF89a", 6);
    gif += QByteArray("\x01\x00\x01\x00\x80\x00\x00", 7);     // 1 x 1, a global table of two colours
    gif += QByteArray("\xFF\x00\x00\x00\x00\xFF", 6);         // red, blue
    gif += QByteArray("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // 100 ms per frame
    gif += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif += QByteArray("\x02\x02\x44\x01\x00", 5); // LZW: clear, index 0, end
    gif += QByteArray("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
    gif += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif += QByteArray("\x02\x02\x4C\x01\x00", 5); // LZW: clear, index 1, end
    gif += QByteArray("\x3B", 1);
    return gif;
}

QList<int> markersBeforeScan(const QByteArray& jpeg) {
    QList<int> markers;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[i]) == 0xFF) {
        const int code = static_cast<unsigned char>(jpeg[i + 1]);
        // The scan marker ends the walk without being listed, because compressed data without
        // segment lengths follows it.
        if (code == 0xDA)
            break;
        markers.append(code);
        const int length =
            (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
        i += 2 + length;
    }
    return markers;
}

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    // The folder must exist already. An empty path reports a failed open, and a file of the same
    // name is overwritten.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

bool near(QColor actual, QColor expected, int tolerance) {
    // The limit is inclusive, and alpha is not compared.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace ImageFixtures

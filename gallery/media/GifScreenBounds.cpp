#include "gallery/media/GifScreenBounds.h"

#include <QImageReader>
#include <algorithm>
#include <cstring>

namespace {

int littleEndian16(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8);
}

// The first image descriptor's right and bottom edges, past the global colour table and any extension
// blocks before it; an empty size when the bytes end first.
QSize firstFrameExtent(const unsigned char* bytes, qsizetype size) {
    qsizetype position = 13;
    if (bytes[10] & 0x80)
        position += 3 * (qsizetype{1} << ((bytes[10] & 0x07) + 1));
    while (position < size) {
        if (bytes[position] == 0x2C) {
            if (size - position < 9)
                return {};
            const unsigned char* frame = bytes + position + 1;
            return {littleEndian16(frame) + littleEndian16(frame + 4),
                    littleEndian16(frame + 2) + littleEndian16(frame + 6)};
        }
        if (bytes[position] != 0x21 || size - position < 2)
            return {};
        // An extension: its label, then data blocks up to an empty one. Qt reads the first block of a
        // graphic control or application extension as that extension's own, even when it is empty, and
        // only the empty block after it as the extension's end.
        const unsigned char label = bytes[position + 1];
        position += 2;
        if ((label == 0xF9 || label == 0xFF) && position < size)
            position += 1 + bytes[position];
        while (position < size && bytes[position] != 0)
            position += 1 + bytes[position];
        position += 1;
    }
    return {};
}

} // namespace

QSize gifScreenSize(QByteArrayView data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 13 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
        return {};
    // Qt takes the first frame's extent for the screen when the screen is empty or far smaller.
    const QSize frame = firstFrameExtent(bytes, data.size());
    return {std::max(littleEndian16(bytes + 6), frame.width()),
            std::max(littleEndian16(bytes + 8), frame.height())};
}

bool gifScreenWithin(QByteArrayView data, qint64 pixelLimit) {
    const QSize screen = gifScreenSize(data);
    if (!screen.isValid())
        return true;
    const qint64 pixels = qint64{screen.width()} * screen.height();
    const qint64 allocationLimit = QImageReader::allocationLimit();
    return pixels <= pixelLimit && (allocationLimit <= 0 || pixels * 4 <= allocationLimit * 1024 * 1024);
}

/*
 * Walks the stream marker by marker and jumps over segments by their length, so that an end marker
 * inside one, such as that of an embedded thumbnail, is not taken for the end of the picture.
 */
#include "host/JpegEndOfImage.h"

#include <cstring>

namespace {

constexpr unsigned char markerPrefix = 0xFF;
constexpr unsigned char startOfImage = 0xD8;
constexpr unsigned char endOfImage = 0xD9;
constexpr unsigned char stuffedZero = 0x00;
constexpr unsigned char temporary = 0x01;

// Codes that stand alone, without a length field.
bool isStandalone(unsigned char code) {
    // Within entropy-coded data 0xFF 0x00 stands for a data byte and 0xD0 to 0xD7 are restart
    // markers; reading a length after them would jump over picture data.
    return code == stuffedZero || code == temporary || code == startOfImage || (code >= 0xD0 && code <= 0xD7);
}

} // namespace

bool jpegReachesEndOfImage(QByteArrayView data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype size = data.size();
    if (size < 4 || bytes[0] != markerPrefix || bytes[1] != startOfImage)
        return false;
    qsizetype position = 2;
    while (position < size) {
        // Entropy-coded data (and any stray bytes, as libjpeg tolerates) is skipped up to the next 0xFF.
        const void* found = std::memchr(bytes + position, markerPrefix, static_cast<size_t>(size - position));
        if (!found)
            return false;
        position = static_cast<const unsigned char*>(found) - bytes;
        while (position < size && bytes[position] == markerPrefix)
            ++position;
        if (position >= size)
            return false;
        const unsigned char code = bytes[position++];
        if (code == endOfImage)
            return true;
        if (isStandalone(code))
            continue;
        if (position + 2 > size)
            return false;
        // The big-endian length counts its own two bytes: 0x00 0x10 is 16 and moves 16 bytes on
        // from the length field. A length reaching past the data ends the loop, and the result is
        // false.
        const qsizetype length = (qsizetype(bytes[position]) << 8) | bytes[position + 1];
        if (length < 2)
            return false;
        position += length;
    }
    return false;
}

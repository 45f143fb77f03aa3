/*
 * Walks a PNG's chunks by their declared lengths alone, from the signature to IEND, and refuses
 * the data at the first chunk that would run past its end. Checksums are not compared.
 */
#include "gallery/media/PngChunkBounds.h"

#include <cstring>

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype signatureLength = 8;
// Length, type and CRC around each chunk's data.
constexpr qsizetype chunkFrameLength = 12;

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

} // namespace

bool pngChunksWithinData(QByteArrayView data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype size = data.size();
    if (size < signatureLength || std::memcmp(bytes, signature, signatureLength) != 0)
        return true;
    qsizetype position = signatureLength;
    while (size - position >= chunkFrameLength) {
        const std::uint32_t length = bigEndian32(bytes + position);
        // The loop condition keeps the right side from going below zero. With 20 bytes left, a
        // chunk may declare at most 8.
        if (length > static_cast<std::uint64_t>(size - position - chunkFrameLength))
            return false;
        if (std::memcmp(bytes + position + 4, "IEND", 4) == 0)
            return true;
        position += chunkFrameLength + static_cast<qsizetype>(length);
    }
    // Data that ends before IEND fails, even when each chunk so far fitted.
    return false;
}

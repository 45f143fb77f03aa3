#include "gallery/media/GifScreenBounds.h"

#include <QImageReader>
#include <cstring>

QSize gifScreenSize(QByteArrayView data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 10 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
        return {};
    return {bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8)};
}

bool gifScreenWithin(QByteArrayView data, qint64 pixelLimit) {
    const QSize screen = gifScreenSize(data);
    if (!screen.isValid())
        return true;
    const qint64 pixels = qint64{screen.width()} * screen.height();
    const qint64 allocationLimit = QImageReader::allocationLimit();
    return pixels <= pixelLimit && (allocationLimit <= 0 || pixels * 4 <= allocationLimit * 1024 * 1024);
}

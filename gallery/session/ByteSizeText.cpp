/*
 * Divides a byte count by the largest of its units that it reaches: 1023 stays "1023 B", 1024
 * becomes "1 KB". Negative counts stay in bytes.
 */
#include "gallery/session/ByteSizeText.h"

QString formatByteSize(std::int64_t bytes) {
    constexpr std::int64_t kib = 1024;
    constexpr std::int64_t mib = kib * 1024;
    constexpr std::int64_t gib = mib * 1024;
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib)
        return QString::number(static_cast<double>(bytes) / kib, 'f', 0) + QStringLiteral(" KB");
    // 1,572,864 / 1,048,576 gives "1.5 MB".
    if (bytes < gib)
        return QString::number(static_cast<double>(bytes) / mib, 'f', 1) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(bytes) / gib, 'f', 1) + QStringLiteral(" GB");
}

/*
 * Converts IPv4 texts to numbers and back, so that subnets and ranges can be handled with masks
 * and comparisons. Range settings go through the strict reader, which refuses octets above 255;
 * malformed text throws inside and becomes an empty result or false in parseIpRange and
 * isUsableHostAddress.
 */
#include "network/discovery/Ipv4Address.h"

#include <QSet>
#include <stdexcept>

namespace {

std::uint32_t readDecimal(QStringView piece) {
    // Ten digits at most keep the 64-bit sum from overflowing.
    if (piece.isEmpty() || piece.size() > 10)
        throw std::invalid_argument("not a decimal number");
    std::uint64_t value = 0;
    for (const QChar c : piece) {
        // Only ASCII digits pass; a sign, a space or a digit of another script is refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw std::invalid_argument("not a decimal number");
        value = value * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
    }
    return static_cast<std::uint32_t>(value);
}

// The four pieces of a range end, each at most 255.
std::uint32_t strictIpToInt(const QString& address) {
    const QStringList pieces = address.split(QLatin1Char('.'));
    if (pieces.size() < 4)
        throw std::invalid_argument("not an IPv4 address");
    std::uint32_t result = 0;
    for (int index = 0; index < 4; ++index) {
        const std::uint32_t octet = readDecimal(pieces[index]);
        // Checked before the shift, since a larger value would spill into the octets already read.
        if (octet > 255)
            throw std::invalid_argument("octet above 255");
        result = (result << 8) | octet;
    }
    return result;
}

} // namespace

std::uint32_t ipToInt(const QString& address) {
    const QStringList pieces = address.split(QLatin1Char('.'));
    if (pieces.size() < 4)
        throw std::invalid_argument("not an IPv4 address");
    std::uint32_t result = 0;
    for (int index = 0; index < 4; ++index)
        result = result * 256 + readDecimal(pieces[index]);
    return result;
}

QString intToIp(std::uint32_t address) {
    return QString::number(address >> 24) + QLatin1Char('.') + QString::number((address >> 16) & 255) +
           QLatin1Char('.') + QString::number((address >> 8) & 255) + QLatin1Char('.') +
           QString::number(address & 255);
}

QStringList distinctSubnets(const QStringList& addresses) {
    QStringList result;
    QSet<std::uint32_t> seen;
    for (const QString& address : addresses) {
        const std::uint32_t subnet = ipToInt(address) & 0xFFFFFF00u;
        if (!seen.contains(subnet)) {
            seen.insert(subnet);
            result << address;
        }
    }
    return result;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> parseIpRange(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2 || parts[0].split(QLatin1Char('.')).size() != 4)
        return std::nullopt;
    try {
        const std::uint32_t start = strictIpToInt(parts[0].trimmed());
        const QString endText = parts[1].trimmed();
        std::uint32_t end = 0;
        if (endText.contains(QLatin1Char('.'))) {
            end = strictIpToInt(endText);
        } else {
            const std::uint32_t lastOctet = readDecimal(endText);
            if (lastOctet > 255)
                return std::nullopt;
            end = (start & 0xFFFFFF00u) | lastOctet;
        }
        // Both ends count, hence the 1. The sum is done in 64 bits because the full address space,
        // 2^32 addresses, would wrap to 0 in 32 bits and pass. The order test comes first, as the
        // subtraction needs it.
        if (end < start || std::uint64_t(end) - start + 1 > maxIpRangeSize)
            return std::nullopt;
        return std::make_pair(start, end);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool isUsableHostAddress(const QString& address) {
    try {
        // Only the last octet is judged, which treats the address as part of a /24 subnet.
        const std::uint32_t last = ipToInt(address) & 255;
        return last != 0 && last != 255;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

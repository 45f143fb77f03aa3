/*
 * Turns dotted IPv4 text into one 32-bit number and tests the private ranges on that number's top
 * two bytes, so text the strict parser refuses never counts as private.
 */
#include "core/netstate/Ipv4Text.h"

std::optional<std::uint32_t> parseDottedQuad(QStringView text) {
    std::uint32_t address = 0;
    int parts = 0;
    qsizetype position = 0;
    while (parts < 4) {
        if (parts > 0) {
            if (position >= text.size() || text[position] != QLatin1Char('.'))
                return std::nullopt;
            ++position;
        }
        const qsizetype start = position;
        std::uint32_t value = 0;
        // Reads up to four digits, one more than is valid, so "1234" is caught by the digit count
        // below while value stays at most 9999 and cannot overflow.
        while (position < text.size() && position - start < 4 && text[position] >= QLatin1Char('0') &&
               text[position] <= QLatin1Char('9')) {
            value = value * 10 + static_cast<std::uint32_t>(text[position].unicode() - u'0');
            ++position;
        }
        const qsizetype digits = position - start;
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[start] == QLatin1Char('0')))
            return std::nullopt;
        address = (address << 8) | value;
        ++parts;
    }
    if (position != text.size())
        return std::nullopt;
    return address;
}

bool isPrivateIpv4(QStringView text) {
    const std::optional<std::uint32_t> address = parseDottedQuad(text);
    if (!address)
        return false;
    const std::uint32_t first = *address >> 24;
    const std::uint32_t second = (*address >> 16) & 0xff;
    return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168);
}

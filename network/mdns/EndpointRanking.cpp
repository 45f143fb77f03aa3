/*
 * Decides the order in which a peer's addresses are tried and builds the address list this device
 * publishes. Text becomes a 32-bit number through parseIpv4, which makes network comparison a
 * matter of masks. isIpv4Literal is stricter than parseIpv4 and filters both the incoming
 * candidates and the outgoing list. The functions keep no state.
 */
#include "network/mdns/EndpointRanking.h"

#include <algorithm>
#include <vector>

namespace {

// A TXT string holds at most 255 bytes, and "ip4=" takes four of them.
constexpr qsizetype maxIp4TxtLength = 251;

// QChar's own digit test also accepts digits of other scripts, which must not pass as an address.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool sameNetwork(std::uint32_t a, std::uint32_t b, std::uint32_t mask) {
    return (a & mask) == (b & mask);
}

bool isLinkLocal(std::uint32_t address) {
    return (address >> 16) == ((169u << 8) | 254u);
}

// Covers 10.x.x.x, 172.16.x.x to 172.31.x.x and 192.168.x.x.
bool isPrivate(std::uint32_t address) {
    const std::uint32_t first = address >> 24;
    const std::uint32_t second = (address >> 16) & 0xFF;
    return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168);
}

} // namespace

std::optional<std::uint32_t> parseIpv4(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const QString& part : parts) {
        // An empty part rejects "1..2.3", and the limit of three digits keeps the conversion far
        // from overflow.
        if (part.isEmpty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), isAsciiDigit))
            return std::nullopt;
        const uint number = part.toUInt();
        if (number > 255)
            return std::nullopt;
        // Each part moves the earlier ones up a byte: "192.168" gives 192 * 256 + 168 = 49320
        // after two parts.
        value = (value << 8) | number;
    }
    return value;
}

bool isIpv4Literal(const QString& text) {
    // The plain dotted quad only: the platform parser's shortened ("10.1") and octal-looking ("010.0.0.1")
    // forms would be contacted as addresses other than the ones they seem to name.
    if (!parseIpv4(text))
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    // A lone "0" is fine, while "010" or "00" is refused.
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.size() > 1 && part.startsWith(QLatin1Char('0'));
    });
}

int scoreEndpoint(const QString& ip, const QStringList& localIps, const std::optional<QString>& knownIp) {
    if (knownIp && ip == *knownIp)
        return 1000;
    const std::optional<std::uint32_t> address = parseIpv4(ip);
    if (!address)
        return 0;
    for (int mask : {24, 16}) {
        const std::uint32_t bits = ~std::uint32_t(0) << (32 - mask);
        for (qsizetype j = 0; j < localIps.size(); ++j) {
            const std::optional<std::uint32_t> local = parseIpv4(localIps[j]);
            if (local && sameNetwork(*address, *local, bits))
                return (mask == 24 ? 900 : 700) - static_cast<int>(j);
        }
    }
    if (isLinkLocal(*address))
        return 100;
    if (isPrivate(*address))
        return 300;
    return 0;
}

QStringList rankCandidateEndpoints(const std::optional<QString>& ip4Attribute,
                                   const QStringList& hostAddresses, const QStringList& localIps,
                                   const std::optional<QString>& knownIp) {
    QStringList collected;
    const auto collect = [&collected](const QString& text) {
        if (!collected.contains(text))
            collected.append(text);
    };
    if (ip4Attribute) {
        for (const QString& entry : ip4Attribute->split(QLatin1Char(',')))
            collect(entry.trimmed());
    }
    for (const QString& address : hostAddresses)
        collect(address);
    std::vector<std::pair<int, QString>> scored;
    for (const QString& candidate : collected) {
        if (isIpv4Literal(candidate))
            scored.emplace_back(scoreEndpoint(candidate, localIps, knownIp), candidate);
    }
    // The sort must be stable: candidates with equal scores stay in the order collected, with the
    // "ip4" entries ahead of the resolved addresses.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });
    QStringList ranked;
    for (const auto& entry : scored)
        ranked.append(entry.second);
    return ranked;
}

std::optional<QString> ip4TxtValue(const QStringList& addresses) {
    QString text;
    for (const QString& address : addresses) {
        if (!isIpv4Literal(address))
            continue;
        // Counts the comma too, except before the first address. With addresses of 15 characters,
        // fifteen take 239 and a sixteenth would make 255, so it is left out.
        const qsizetype grown = text.size() + (text.isEmpty() ? 0 : 1) + address.size();
        if (grown > maxIp4TxtLength)
            break;
        if (!text.isEmpty())
            text.append(QLatin1Char(','));
        text.append(address);
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

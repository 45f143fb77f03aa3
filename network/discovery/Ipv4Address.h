#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

// IPv4 addresses as dotted-quad texts and as 32-bit numbers with the first part in the top 8 bits.

// The first four pieces as decimal numbers; throws std::invalid_argument for fewer pieces or a piece
// that is not a decimal number. The pieces are not range-checked.
std::uint32_t ipToInt(const QString& address);
QString intToIp(std::uint32_t address);

// One address per /24 subnet, in the order the subnets first appear; throws on a malformed address.
QStringList distinctSubnets(const QStringList& addresses);

// The most addresses an IP-range setting may cover: wider ranges would exhaust memory when scanned.
inline constexpr std::uint64_t maxIpRangeSize = 65536;

// "192.168.1.20-60" or "192.168.1.20-192.168.1.60" as [start, end]; none when the text is not a valid
// range: malformed, an octet above 255, the end below the start, or more than maxIpRangeSize addresses.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parseIpRange(const QString& text);

// False for a malformed address and for network (.0) and broadcast (.255) addresses.
bool isUsableHostAddress(const QString& address);

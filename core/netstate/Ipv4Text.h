#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

// A strict dotted quad: exactly four decimal numbers from 0 to 255, without signs, blanks or leading
// zeros. Shortened forms ("10.1"), other bases and IPv6 forms ("::ffff:192.168.1.2") are refused, which
// the platform's general address parser would accept.
std::optional<std::uint32_t> parseDottedQuad(QStringView text);

// 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16; loopback, link-local, public and IPv6 addresses are not.
bool isPrivateIpv4(QStringView text);

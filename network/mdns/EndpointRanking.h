#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// How a peer's advertised addresses are tried: the address the registry knows first, then those on
// this computer's own /24 and /16 networks, then private, then link-local ones, then the rest.

// Exactly four parts separated by ".", each a decimal number from 0 to 255, first part highest.
std::optional<std::uint32_t> parseIpv4(const QString& text);
// Whether the text parses as an IPv4 address at all.
bool isIpv4Literal(const QString& text);

// 1000 for the known ip; 900 - j for the first local ip j on the same /24; 700 - j for the first local
// ip j on the same /16 (every /24 is tried before any /16); 300 private; 100 link-local; else 0.
int scoreEndpoint(const QString& ip, const QStringList& localIps, const std::optional<QString>& knownIp);

// The "ip4" attribute's entries (trimmed) and then the resolved addresses, without duplicates and
// keeping only IPv4 literals, best score first; equal scores keep that order.
QStringList rankCandidateEndpoints(const std::optional<QString>& ip4Attribute,
                                   const QStringList& hostAddresses, const QStringList& localIps,
                                   const std::optional<QString>& knownIp);

// The "ip4" TXT value for the local addresses: the IPv4 literals joined by ",", stopping before the
// address that would make it longer than 251 characters; none when nothing is left.
std::optional<QString> ip4TxtValue(const QStringList& addresses);

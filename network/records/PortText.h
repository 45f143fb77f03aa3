#pragma once

#include <QString>
#include <optional>

// A TCP port of a peer's server: 1 to 65,535.
inline bool isValidPort(long long port) {
    return port >= 1 && port <= 65535;
}

// The port a decimal text names: digits only, within 1..65535; none otherwise.
std::optional<int> parsePortText(const QString& text);

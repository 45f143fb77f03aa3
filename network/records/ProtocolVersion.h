#pragma once

#include <QString>

// The protocol version this program speaks on the device routes.
inline QString protocolVersion() {
    return QStringLiteral("V10");
}

// Peers of every release share the leading "V"; the rest of the text is not compared.
inline bool isCompatibleVersion(const QString& version) {
    return version.startsWith(QLatin1Char('V'));
}

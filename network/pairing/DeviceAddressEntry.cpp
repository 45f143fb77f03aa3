/*
 * Splits the text at each colon and uses only the first two parts: with a fallback of 4000,
 * "nas:8080" gives port 8080 and "nas:x" gives 4000.
 */
#include "network/pairing/DeviceAddressEntry.h"

#include "network/records/PortText.h"

#include <QStringList>

std::optional<DeviceAddressEntry> DeviceAddressEntry::parse(const QString& text, int fallbackPort) {
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(':'));
    int port = fallbackPort;
    if (parts.size() >= 2)
        port = parsePortText(parts.at(1)).value_or(fallbackPort);
    return DeviceAddressEntry{parts.at(0), port};
}

#include "network/pairing/DeviceAddressEntry.h"

#include <QStringList>

namespace {

std::optional<int> parsePort(const QString& text) {
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

std::optional<DeviceAddressEntry> DeviceAddressEntry::parse(const QString& text, int fallbackPort) {
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(':'));
    int port = fallbackPort;
    if (parts.size() >= 2)
        port = parsePort(parts.at(1)).value_or(fallbackPort);
    return DeviceAddressEntry{parts.at(0), port};
}

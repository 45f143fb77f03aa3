#pragma once

#include <QString>
#include <optional>

// An address typed into the add-device dialog: a host, optionally followed by ":" and a port.
struct DeviceAddressEntry {
    QString host;
    int port = 0;

    bool operator==(const DeviceAddressEntry&) const = default;

    // The host is the text before the first ":"; the port the decimal number after it when that lies
    // in 1..65535, else `fallbackPort` (the configured server port). None for an empty text.
    static std::optional<DeviceAddressEntry> parse(const QString& text, int fallbackPort);
};

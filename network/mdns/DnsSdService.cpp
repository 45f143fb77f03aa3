/*
 * Looks up TXT attributes and makes changed copies of a service, leaving the original untouched.
 */
#include "network/mdns/DnsSdService.h"

// Names are compared case-sensitively, so "FP" does not match "fp". A key published without a
// value yields an empty string, which differs from nullopt.
std::optional<QString> DnsSdService::attribute(const QString& key) const {
    for (const auto& [name, value] : attributes) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

DnsSdService DnsSdService::withHostAddresses(QStringList addresses) const {
    DnsSdService copy = *this;
    copy.hostAddresses = std::move(addresses);
    return copy;
}

DnsSdService DnsSdService::withAttributes(TxtAttributes values) const {
    DnsSdService copy = *this;
    copy.attributes = std::move(values);
    return copy;
}

DnsSdService DnsSdService::withPort(int value) const {
    DnsSdService copy = *this;
    copy.port = value;
    return copy;
}

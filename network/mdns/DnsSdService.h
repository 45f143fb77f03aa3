#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// TXT attributes as key and value, in the order they are published; a key without "=" has an empty value.
using TxtAttributes = std::vector<std::pair<QString, QString>>;

// One DNS-SD service instance as browsing reports it: found (name, type and domain only), then resolved
// (addresses, host name, port and TXT attributes).
struct DnsSdService {
    QString name;
    QString type;
    QString domain;
    // Empty until the service is resolved.
    QStringList hostAddresses;
    std::optional<QString> hostname;
    int port = 0;
    TxtAttributes attributes;

    bool operator==(const DnsSdService&) const = default;

    // The value of the first attribute named `key`; none when there is no such attribute.
    std::optional<QString> attribute(const QString& key) const;

    DnsSdService withHostAddresses(QStringList addresses) const;
    DnsSdService withAttributes(TxtAttributes values) const;
    DnsSdService withPort(int value) const;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The announcement datagram: the UTF-8 text "V10|<fingerprint>|<tcp port>", or "V10|<fingerprint>|exit"
// when the sender goes away. No length prefix, checksum or terminator: one datagram carries one text.
QByteArray buildAnnouncementPayload(const QString& fingerprint, std::optional<int> tcpPort);

// The three leading fields of a received announcement; fields after the third are ignored.
struct AnnouncementFields {
    QString version;
    QString fingerprint;
    // The TCP port in decimal, or "exit".
    QString endpoint;

    bool operator==(const AnnouncementFields&) const = default;

    bool isExit() const { return endpoint == QLatin1String("exit"); }
};

// None when the text has fewer than three fields or its first does not start with "V". Throws
// std::invalid_argument for bytes that are not valid UTF-8.
std::optional<AnnouncementFields> parseAnnouncement(const QByteArray& datagram);

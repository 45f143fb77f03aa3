/*
 * Writes and reads the announcement text. Fields are joined with "|" and not escaped, so a
 * fingerprint must not contain that character.
 */
#include "network/multicast/AnnouncementPayload.h"

#include "network/records/ProtocolVersion.h"

#include <QStringDecoder>
#include <QStringList>
#include <stdexcept>

QByteArray buildAnnouncementPayload(const QString& fingerprint, std::optional<int> tcpPort) {
    const QString endpoint = tcpPort ? QString::number(*tcpPort) : QStringLiteral("exit");
    return (protocolVersion() + QLatin1Char('|') + fingerprint + QLatin1Char('|') + endpoint).toUtf8();
}

std::optional<AnnouncementFields> parseAnnouncement(const QByteArray& datagram) {
    // Stateless makes a sequence cut off at the datagram's end an error instead of keeping it for
    // a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(datagram);
    if (decoder.hasError())
        throw std::invalid_argument("Announcement is not valid UTF-8");
    const QStringList fields = text.split(QLatin1Char('|'));
    // An empty datagram splits into one empty field and gives none; "V10|ab|5000|x" gives V10, ab
    // and 5000.
    if (fields.size() < 3 || !fields[0].startsWith(QLatin1Char('V')))
        return std::nullopt;
    return AnnouncementFields{fields[0], fields[1], fields[2]};
}

/*
 * Makes identifiers out of OpenSSL's random bytes and throws when the source fails, so no id or
 * token is ever built from the zero-filled buffer.
 */
#include "gallery/session/SessionIdentifiers.h"

#include <QByteArray>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

QByteArray secureRandomBytes(int count) {
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw std::runtime_error("The secure random source failed");
    return bytes;
}

QString randomUuidHex() {
    QByteArray bytes = secureRandomBytes(16);
    // Sets the UUID's version in the high half of byte 6 and its variant in the top two bits of
    // byte 8: 0xff becomes 0x4f and 0xbf.
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

QString newSessionId() {
    return randomUuidHex();
}

QString newOpaqueId() {
    return randomUuidHex();
}

QString newSessionToken() {
    return QString::fromLatin1(
        secureRandomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

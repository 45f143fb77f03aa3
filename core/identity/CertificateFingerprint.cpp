/*
 * Brings PEM text, a bare base64 body or a Qt certificate to DER bytes and hashes those in
 * derFingerprint(), so one certificate gets the same fingerprint whichever form it arrives in.
 */
#include "core/identity/CertificateFingerprint.h"

#include "core/identity/PemText.h"
#include "core/identity/SecurityContextError.h"

#include <QCryptographicHash>
#include <QSslCertificate>

QString certificateFingerprint(const QString& certificate) {
    return derFingerprint(decodePemBody(certificate));
}

QString derFingerprint(const QByteArray& der) {
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex());
}

QString fingerprintOf(const QSslCertificate& certificate) {
    // Without this check the empty DER of a null certificate would be hashed to 40 digits that
    // look like a real fingerprint.
    if (certificate.isNull())
        return {};
    return derFingerprint(certificate.toDer());
}

QByteArray decodePemBody(const QString& pemOrBody) {
    // Stray characters abort the decoding instead of being skipped. An empty body is no error and
    // gives empty bytes.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        pemBody(pemOrBody).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw SecurityContextError("the text is not valid base64");
    return decoded.decoded;
}

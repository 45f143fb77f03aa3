/*
 * Hashes the certificate's DER bytes, so re-encoding the same certificate as PEM changes nothing.
 */
#include "network/tls/CertificateFingerprint.h"

QString certificateFingerprint(const QSslCertificate& certificate) {
    if (certificate.isNull())
        return {};
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha1).toHex());
}

/*
 * Decodes a PEM key and certificate into an identity, or throws.
 */
#include "network/tls/TlsIdentity.h"

#include <stdexcept>

TlsIdentity TlsIdentity::fromPem(const QByteArray& privateKeyPem, const QByteArray& certificatePem) {
    TlsIdentity identity{QSslKey(privateKeyPem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey),
                         QSslCertificate(certificatePem, QSsl::Pem)};
    // Qt's constructors report undecodable input through a null object, not an exception, so each
    // is checked here.
    if (identity.privateKey.isNull())
        throw std::invalid_argument("the private key is not an RSA key in PEM form");
    if (identity.certificate.isNull())
        throw std::invalid_argument("the certificate is not in PEM form");
    return identity;
}

#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

// This device's private key and certificate, presented as the client certificate on every connection.
struct TlsIdentity {
    QSslKey privateKey;
    QSslCertificate certificate;

    bool operator==(const TlsIdentity&) const = default;

    // From armoured PEM texts (an RSA key in PKCS#1 or PKCS#8 form); throws std::invalid_argument when
    // either does not decode.
    static TlsIdentity fromPem(const QByteArray& privateKeyPem, const QByteArray& certificatePem);
};

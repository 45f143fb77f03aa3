#pragma once

#include "network/tls/TlsIdentity.h"

#include <QByteArray>
#include <QString>

// A freshly generated RSA key and self-signed certificate, as a device identity would have them.
struct PinnedTestIdentity {
    QByteArray privateKeyPem;            // PKCS#8 ("BEGIN PRIVATE KEY")
    QByteArray traditionalPrivateKeyPem; // PKCS#1 ("BEGIN RSA PRIVATE KEY")
    QByteArray certificatePem;
    TlsIdentity tls;
    QString fingerprint;

    static PinnedTestIdentity generate(const QString& commonName);

    // Generated once per test process, so the suites do not pay for key generation again and again.
    static const PinnedTestIdentity& client();
    static const PinnedTestIdentity& serverA();
    static const PinnedTestIdentity& serverB();
};

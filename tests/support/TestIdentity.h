#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "network/tls/TlsIdentity.h"

#include <QByteArray>
#include <QString>

// A fixed device identity for tests: a self-signed RSA certificate with its name as common name, and its
// key, kept under tests/support/identities/. Making an RSA key takes a noticeable fraction of a second,
// which every test process would pay again.
struct TestIdentity {
    TlsIdentity tls;
    // PKCS#1 ("BEGIN RSA PRIVATE KEY"), the form an installation stores.
    QByteArray privateKeyPem;
    QByteArray certificatePem;
    // Lower-case hexadecimal SHA-1 of the certificate's DER.
    QString fingerprint;

    // The identity as an installation's store keeps it.
    StoredSecurityContext stored() const;

    // "Vistrela" (the own identity of a test container), "Alpha", "Bravo", "Charlie", "Peer", "client" or
    // "server"; throws std::invalid_argument for any other name.
    static const TestIdentity& named(const QString& commonName);
    // The third device of the tests that need three.
    static const TestIdentity& charlie() { return named(QStringLiteral("Charlie")); }

    // A file of tests/support/identities/ by name.
    static QByteArray file(const QString& name);
};

#pragma once

// The PEM and fingerprint helpers that every user of this record needs.
#include "core/identity/CertificateFingerprint.h"
#include "core/identity/PemText.h"

#include <QString>

// This installation's identity: its RSA private key and its self-signed certificate, each as the bare
// base64 body of its DER form, and the certificate's fingerprint. Read-only for the life of the program.
// It has no JSON form: the store keeps the three texts under their own keys, and nothing else may
// carry the private key anywhere.
struct StoredSecurityContext {
    // PKCS#1 RSAPrivateKey DER in standard base64, one line.
    QString privateKey;
    // X.509 DER in standard base64, one line.
    QString certificate;
    // The fingerprint: SHA-1 of the certificate's DER as 40 lower-case hexadecimal digits.
    QString certificateHash;

    bool operator==(const StoredSecurityContext&) const = default;

    // The text form for diagnostics; it never shows the private key.
    QString toString() const;
};

#pragma once

#include "core/identity/StoredSecurityContext.h"

#include <QString>

inline constexpr int identityKeyBits = 2048;
inline constexpr int identityCertificateValidityDays = 15330;

// Makes a new identity: an RSA key pair (2048 bits, e = 65537) and a self-signed X.509 v3 certificate
// over it (serial 1, sha256WithRSAEncryption, valid from now for 15,330 days, no extensions), whose
// issuer and subject are CN = `commonName` followed by empty O, OU, L, ST and C. Throws
// SecurityContextError when OpenSSL fails. Takes a noticeable fraction of a second.
StoredSecurityContext generateSecurityContext(const QString& commonName);

/*
 * Prints the certificate and fingerprint in full, with a fixed marker where the private key would
 * stand.
 */
#include "core/identity/StoredSecurityContext.h"

QString StoredSecurityContext::toString() const {
    return QStringLiteral("StoredSecurityContext(privateKey: <redacted>, certificate: ") + certificate +
           QStringLiteral(", certificateHash: ") + certificateHash + QLatin1Char(')');
}

/*
 * Filters Qt's supported ciphers, keeping their order; TLS 1.3 suites pass by protocol, as their
 * names carry no key exchange.
 */
#include "network/tls/PeerCipherSuites.h"

#include <QSslConfiguration>

namespace {

bool isForwardSecretAead(const QString& name) {
    if (!name.startsWith(QLatin1String("ECDHE-")) || name.contains(QLatin1String("PSK")))
        return false;
    // ECDHE-RSA-AES128-GCM-SHA256 passes, while ECDHE-RSA-AES128-SHA256 has neither marker and is
    // dropped.
    return name.contains(QLatin1String("-GCM-")) || name.endsWith(QLatin1String("-CHACHA20-POLY1305"));
}

} // namespace

QList<QSslCipher> peerCipherSuites() {
    QList<QSslCipher> suites;
    for (const QSslCipher& cipher : QSslConfiguration::supportedCiphers())
        if (cipher.protocol() == QSsl::TlsV1_3 || isForwardSecretAead(cipher.name()))
            suites.append(cipher);
    return suites;
}

#pragma once

#include "network/tls/TlsIdentity.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace test {

// The TLS setup of a stand-in peer's server: it presents `identity` and asks the client for its certificate
// without requiring a trusted one, as a real peer does, so the client's pinning is what the test exercises.
inline QSslConfiguration peerServerTls(const TlsIdentity& identity) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(identity.certificate);
    tls.setPrivateKey(identity.privateKey);
    tls.setPeerVerifyMode(QSslSocket::QueryPeer);
    return tls;
}

} // namespace test

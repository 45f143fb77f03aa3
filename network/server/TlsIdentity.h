#pragma once

#include <QSslCertificate>
#include <QSslKey>

// The key and certificate a TLS endpoint presents.
struct TlsIdentity {
    QSslKey privateKey;
    QSslCertificate certificate;

    bool operator==(const TlsIdentity&) const = default;
};

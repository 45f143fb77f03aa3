#pragma once

#include <QByteArray>
#include <QString>

class QSslCertificate;

// The fingerprint of a certificate given as PEM text or bare base64 body: SHA-1 of its DER bytes as 40
// lower-case hexadecimal digits. Throws SecurityContextError when the body is not valid base64.
QString certificateFingerprint(const QString& certificate);

// The fingerprint of DER bytes.
QString derFingerprint(const QByteArray& der);

// The fingerprint of a certificate a TLS peer presented; empty for a null certificate.
QString fingerprintOf(const QSslCertificate& certificate);

// The DER bytes of a PEM text or bare body. Throws SecurityContextError when it is not valid base64.
QByteArray decodePemBody(const QString& pemOrBody);

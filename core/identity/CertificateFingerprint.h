#pragma once

#include <QByteArray>
#include <QString>

// The fingerprint of a certificate given as PEM text or bare base64 body: SHA-1 of its DER bytes as 40
// lower-case hexadecimal digits. Throws SecurityContextError when the body is not valid base64.
QString certificateFingerprint(const QString& certificate);

// The fingerprint of DER bytes.
QString derFingerprint(const QByteArray& der);

// The DER bytes of a PEM text or bare body. Throws SecurityContextError when it is not valid base64.
QByteArray decodePemBody(const QString& pemOrBody);

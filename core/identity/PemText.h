#pragma once

#include <QString>
#include <QStringList>

// The bare base64 body of a PEM text: the armour lines, blank lines and line ends removed. A bare body
// passes through unchanged.
QString pemBody(const QString& pem);

// Consecutive pieces of `size` characters, the last one shorter when the length is not a multiple of
// `size`; an empty text gives no pieces.
QStringList splitIntoChunks(const QString& text, int size);

// The PEM text of a bare certificate body, as a TLS context takes it: the CERTIFICATE begin line, LF,
// 64-character body lines joined by CR LF, LF, and the end line, with no line break after it.
QString certificatePem(const QString& body);

// The PEM text of a bare PKCS#1 private-key body: as certificatePem, with the RSA PRIVATE KEY label and
// the body lines joined by LF.
QString rsaPrivateKeyPem(const QString& body);

#pragma once

#include <QSslCertificate>
#include <QString>

// A device's identity: the SHA-1 of its certificate's DER form as 40 lower-case hexadecimal digits.
// Empty for a null certificate.
QString certificateFingerprint(const QSslCertificate& certificate);

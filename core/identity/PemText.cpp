/*
 * Converts between PEM text and its bare base64 body: pemBody() drops the armour and joins the
 * lines, armoured() cuts a body into lines and puts the armour around it.
 */
#include "core/identity/PemText.h"

namespace {

constexpr int pemLineLength = 64;

// The separator goes between body lines only; the breaks next to the armour are LF. A certificate
// body of 100 characters gives 64 characters, CR LF, 36 characters, LF and the end line.
QString armoured(const QString& label, const QString& body, const QString& lineSeparator) {
    return QStringLiteral("-----BEGIN ") + label + QStringLiteral("-----\n") +
           splitIntoChunks(body, pemLineLength).join(lineSeparator) + QStringLiteral("\n-----END ") + label +
           QStringLiteral("-----");
}

} // namespace

QString pemBody(const QString& pem) {
    QString text = pem;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString body;
    // Standard base64 has no "-", so this test cannot drop a body line.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1String("-----")))
            body += line;
    return body;
}

QStringList splitIntoChunks(const QString& text, int size) {
    QStringList chunks;
    // With such a size the loop below would never reach the end of the text.
    if (size <= 0)
        return chunks;
    for (qsizetype start = 0; start < text.size(); start += size)
        chunks.append(text.mid(start, size));
    return chunks;
}

QString certificatePem(const QString& body) {
    return armoured(QStringLiteral("CERTIFICATE"), body, QStringLiteral("\r\n"));
}

QString rsaPrivateKeyPem(const QString& body) {
    return armoured(QStringLiteral("RSA PRIVATE KEY"), body, QStringLiteral("\n"));
}

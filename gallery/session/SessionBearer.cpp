/*
 * Takes the bearer token out of a request's "authorization" header and compares a presented token
 * with the session's; a missing header or prefix gives an empty optional, which the comparison
 * turns down.
 */
#include "gallery/session/SessionBearer.h"

#include <openssl/crypto.h>

std::optional<QString> bearerTokenOf(const ServerRequest& request) {
    static const QByteArray prefix = QByteArrayLiteral("Bearer ");
    const std::optional<QByteArray> header = request.header("authorization");
    if (!header || !header->startsWith(prefix))
        return std::nullopt;
    return QString::fromUtf8(header->mid(prefix.size()));
}

bool sessionTokenMatches(const QString& sessionToken, const std::optional<QString>& presented) {
    if (!presented)
        return false;
    const QByteArray expected = sessionToken.toUtf8();
    const QByteArray given = presented->toUtf8();
    // CRYPTO_memcmp reads the same number of bytes from both buffers, so their sizes must be equal
    // first.
    if (expected.isEmpty() || expected.size() != given.size())
        return false;
    return CRYPTO_memcmp(expected.constData(), given.constData(),
                         static_cast<std::size_t>(expected.size())) == 0;
}

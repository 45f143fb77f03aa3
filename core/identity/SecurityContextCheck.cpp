/*
 * Checks a stored identity in steps, each relying on the one before, and returns the first problem
 * as a fixed sentence. findProblem() leaves at the first failure, and findSecurityContextProblem()
 * wraps it so that the OpenSSL error queue is emptied whichever return was taken.
 */
#include "core/identity/SecurityContextCheck.h"

#include "core/identity/OpenSslHandles.h"
#include "core/identity/SecurityContextError.h"

#include <openssl/crypto.h>
#include <openssl/err.h>

namespace {

std::optional<QByteArray> decodeBody(const QString& body) {
    try {
        QByteArray der = decodePemBody(body);
        // Empty text decodes without an error, so it is turned into "no value" here, the same
        // answer as for text that is not base64.
        if (der.isEmpty())
            return std::nullopt;
        return der;
    } catch (const SecurityContextError&) {
        return std::nullopt;
    }
}

std::optional<QString> findProblem(const StoredSecurityContext& context) {
    const std::optional<QByteArray> certificateDer = decodeBody(context.certificate);
    if (!certificateDer)
        return QStringLiteral("the certificate is not valid base64");
    // The d2i functions move the pointer they are given past what they read, so they get a
    // separate cursor.
    const auto* certificateCursor = reinterpret_cast<const unsigned char*>(certificateDer->constData());
    const X509Handle certificate(d2i_X509(nullptr, &certificateCursor, certificateDer->size()));
    if (!certificate)
        return QStringLiteral("the certificate cannot be decoded");
    // The hashes are compared as text, so a stored fingerprint in upper-case digits does not
    // match.
    if (derFingerprint(*certificateDer) != context.certificateHash)
        return QStringLiteral("the fingerprint is not the certificate's");

    // Not const, unlike the certificate's bytes, because the buffer is overwritten below.
    std::optional<QByteArray> keyDer = decodeBody(context.privateKey);
    if (!keyDer)
        return QStringLiteral("the private key is not valid base64");
    const auto* keyCursor = reinterpret_cast<const unsigned char*>(keyDer->constData());
    const EvpPkeyHandle key(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &keyCursor, keyDer->size()));
    // The key object has its own copy by now. Wiping before the null check covers a refused decode
    // too.
    OPENSSL_cleanse(keyDer->data(), static_cast<size_t>(keyDer->size()));
    if (!key)
        return QStringLiteral("the private key cannot be decoded");
    // This compares only the public halves. Whether the private half fits the public one is what
    // the pairwise check below finds out.
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        return QStringLiteral("the private key does not belong to the certificate");
    const EvpPkeyContextHandle keyContext(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!keyContext || EVP_PKEY_pairwise_check(keyContext.get()) != 1)
        return QStringLiteral("the private key is inconsistent");
    return std::nullopt;
}

} // namespace

std::optional<QString> findSecurityContextProblem(const StoredSecurityContext& context) {
    std::optional<QString> problem = findProblem(context);
    // A refused decode leaves its reasons in OpenSSL's error queue; clear them so that they do not turn
    // up in the text of a later, unrelated failure.
    ERR_clear_error();
    return problem;
}

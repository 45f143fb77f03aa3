/*
 * Builds a new identity with OpenSSL: a key pair is generated, a certificate over it is signed
 * with that same key, and both are encoded to base64. The fingerprint is taken from the very DER
 * bytes that go into the result, so the two always agree. OpenSSL objects sit in owning handles,
 * so when a step throws through fail(), what the earlier steps made is freed.
 */
#include "core/identity/SecurityContextGenerator.h"

#include "core/identity/CertificateFingerprint.h"
#include "core/identity/OpenSslHandles.h"
#include "core/identity/SecurityContextError.h"

#include <ctime>
#include <openssl/crypto.h>
#include <openssl/rsa.h>

namespace {

// Taking the queued errors puts OpenSSL's reasons into the message and leaves none behind for a
// later failure.
[[noreturn]] void fail(const char* step) {
    throw SecurityContextError(std::string(step) + " failed: " + takeOpenSslErrors());
}

EvpPkeyHandle generateKeyPair() {
    EvpPkeyContextHandle context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    // These calls report failure as zero or a negative number, so the test is "<= 0"; a plain "!"
    // would let the negative ones through. The init must come before the key size is set, as it
    // puts the context into key generation mode.
    if (!context || EVP_PKEY_keygen_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), identityKeyBits) <= 0)
        fail("preparing the RSA key generation");
    // The null pointer asks OpenSSL to allocate the key; the handle returned below takes ownership
    // of it.
    EVP_PKEY* generated = nullptr;
    if (EVP_PKEY_generate(context.get(), &generated) <= 0)
        fail("generating the RSA key pair");
    return EvpPkeyHandle(generated);
}

// The empty attributes go in with an explicit string type: the usual UTF-8 path refuses empty values
// because it applies each attribute's minimum length. The country code is a PrintableString.
void addEmptyAttribute(X509_NAME* name, int nid, int stringType) {
    static const unsigned char empty[] = "";
    // The length 0 makes the value empty, -1 appends the entry at the end, and the last 0 gives it
    // a name part of its own. The order of the calls is therefore the order in the name.
    if (X509_NAME_add_entry_by_NID(name, nid, stringType, empty, 0, -1, 0) != 1)
        fail("adding a name attribute");
}

void fillName(X509_NAME* name, const QString& commonName) {
    const QByteArray utf8 = commonName.toUtf8();
    // The length is counted in UTF-8 bytes, not in QString characters: "é" is one character but
    // two bytes. This path applies OpenSSL's limits for a common name, 1 to 64 characters, so an
    // empty or longer one ends in fail().
    if (X509_NAME_add_entry_by_NID(name, NID_commonName, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   static_cast<int>(utf8.size()), -1, 0) != 1)
        fail("adding the common name");
    addEmptyAttribute(name, NID_organizationName, V_ASN1_UTF8STRING);
    addEmptyAttribute(name, NID_organizationalUnitName, V_ASN1_UTF8STRING);
    addEmptyAttribute(name, NID_localityName, V_ASN1_UTF8STRING);
    addEmptyAttribute(name, NID_stateOrProvinceName, V_ASN1_UTF8STRING);
    addEmptyAttribute(name, NID_countryName, V_ASN1_PRINTABLESTRING);
}

X509Handle makeCertificate(EVP_PKEY* key, const QString& commonName) {
    X509Handle certificate(X509_new());
    if (!certificate)
        fail("creating the certificate");
    const std::time_t now = std::time(nullptr);
    // Both ends of the validity are computed from this one reading of the clock, so the span is
    // exact even when a second passes between the two calls.
    std::time_t start = now;
    if (X509_set_version(certificate.get(), X509_VERSION_3) != 1 ||
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1) != 1 ||
        !X509_time_adj_ex(X509_getm_notBefore(certificate.get()), 0, 0, &start) ||
        !X509_time_adj_ex(X509_getm_notAfter(certificate.get()), identityCertificateValidityDays, 0, &start))
        fail("setting the certificate's version, serial and validity");
    // This pointer belongs to the certificate: filling the name sets the subject in place, and it
    // must not be freed.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    fillName(subject, commonName);
    // The issuer is a copy of the subject, so the name has to be complete before this call. Equal
    // names are what make the certificate self-issued.
    if (X509_set_issuer_name(certificate.get(), subject) != 1 || X509_set_pubkey(certificate.get(), key) != 1)
        fail("setting the certificate's issuer and key");
    // Signing comes last because the signature covers the fields set above; a later change would
    // invalidate it. Success is the signature's length, not 1.
    if (X509_sign(certificate.get(), key, EVP_sha256()) <= 0)
        fail("signing the certificate");
    return certificate;
}

QByteArray certificateDer(X509* certificate) {
    // With a null target the call only measures; the second call writes into a buffer of just that
    // size.
    const int length = i2d_X509(certificate, nullptr);
    if (length <= 0)
        fail("encoding the certificate");
    QByteArray der(length, Qt::Uninitialized);
    // i2d_X509 moves the cursor to the end of what it wrote, so a separate pointer is passed.
    auto* cursor = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_X509(certificate, &cursor) != length)
        fail("encoding the certificate");
    return der;
}

// The PKCS#1 RSAPrivateKey form ("type-specific" in OpenSSL's terms) in base64. The DER buffer is wiped
// before it is released.
QString privateKeyBase64(EVP_PKEY* key) {
    EncoderContextHandle encoder(
        OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_KEYPAIR, "DER", "type-specific", nullptr));
    // OpenSSL returns a context even when no encoder fits the requested form, so the count has to
    // be checked as well.
    if (!encoder || OSSL_ENCODER_CTX_get_num_encoders(encoder.get()) == 0)
        fail("preparing the private key encoding");
    unsigned char* data = nullptr;
    size_t length = 0;
    if (OSSL_ENCODER_to_data(encoder.get(), &data, &length) != 1)
        fail("encoding the private key");
    // fromRawData() refers to OpenSSL's buffer without copying it, so the buffer may only be
    // released after toBase64() has run.
    const QString base64 = QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length))
            .toBase64());
    OPENSSL_clear_free(data, length);
    return base64;
}

} // namespace

StoredSecurityContext generateSecurityContext(const QString& commonName) {
    const EvpPkeyHandle key = generateKeyPair();
    const X509Handle certificate = makeCertificate(key.get(), commonName);
    const QByteArray der = certificateDer(certificate.get());
    // The fields are filled by position and all three are texts, so a swapped order would still
    // compile: private key, certificate, fingerprint.
    return StoredSecurityContext{privateKeyBase64(key.get()), QString::fromLatin1(der.toBase64()),
                                 derFingerprint(der)};
}

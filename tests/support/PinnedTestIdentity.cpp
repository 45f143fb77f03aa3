/*
 * Generates an RSA key and a self-signed certificate with OpenSSL, writes them out as PEM and
 * parses that PEM back into the TLS identity and fingerprint. The three named identities each run
 * this once, on first use, and then return the same object. Failures in key generation, signing or
 * PEM writing surface as std::runtime_error.
 */
#include "support/PinnedTestIdentity.h"

#include "network/tls/CertificateFingerprint.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace {

// Turns an OpenSSL free function into a stateless deleter type, so the pointers below release
// their objects even when `check` throws.
template <class T, void (*Free)(T*)> struct OpenSslDeleter {
    void operator()(T* value) const { Free(value); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using BioPointer = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;

// The memory belongs to the BIO, so the bytes are copied out before the BIO is freed.
QByteArray bioText(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(length));
}

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(what);
}

} // namespace

PinnedTestIdentity PinnedTestIdentity::generate(const QString& commonName) {
    KeyPointer key(EVP_RSA_gen(2048));
    check(key != nullptr, "RSA key generation failed");

    CertificatePointer certificate(X509_new());
    check(certificate != nullptr, "X509_new failed");
    // X.509 versions count from zero, so 2 means version 3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Valid from an hour ago until 365 days ahead; the early start keeps a small clock difference
    // from making the certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600L * 24 * 365);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    const QByteArray cn = commonName.toUtf8();
    // The first -1 takes the length from the terminating null, the second appends the entry at the
    // end, and 0 starts a new name component.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // Issuer equal to subject, together with signing by its own key, makes the certificate
    // self-signed.
    X509_set_issuer_name(certificate.get(), name);
    // Signing comes last because the signature covers the fields set above. It returns the
    // signature's length, or 0 on failure, hence the comparison with 0.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "certificate signing failed");

    PinnedTestIdentity identity;
    BioPointer keyBio(BIO_new(BIO_s_mem()));
    // No cipher or passphrase is given, so the key is written unencrypted.
    check(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key PEM failed");
    identity.privateKeyPem = bioText(keyBio.get());
    BioPointer traditionalBio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey_traditional(traditionalBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                               nullptr) == 1,
          "traditional key PEM failed");
    identity.traditionalPrivateKeyPem = bioText(traditionalBio.get());
    BioPointer certificateBio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(certificateBio.get(), certificate.get()) == 1, "certificate PEM failed");
    identity.certificatePem = bioText(certificateBio.get());

    identity.tls = TlsIdentity::fromPem(identity.privateKeyPem, identity.certificatePem);
    identity.fingerprint = certificateFingerprint(identity.tls.certificate);
    return identity;
}

const PinnedTestIdentity& PinnedTestIdentity::client() {
    static const PinnedTestIdentity identity = generate(QStringLiteral("client"));
    return identity;
}

const PinnedTestIdentity& PinnedTestIdentity::serverA() {
    static const PinnedTestIdentity identity = generate(QStringLiteral("server A"));
    return identity;
}

const PinnedTestIdentity& PinnedTestIdentity::serverB() {
    static const PinnedTestIdentity identity = generate(QStringLiteral("server B"));
    return identity;
}

/*
 * Generates an identity and examines it twice: field by field with OpenSSL, and through Qt's
 * certificate and key classes. The stored certificate and key are base64 text of DER bytes, which
 * the tests decode for OpenSSL or wrap as PEM for Qt. Most checks read one shared identity that is
 * made on first use, together with the time window of its creation. Decoding comes first in a test
 * and is asserted, because the later calls need a valid object.
 */
#include "core/identity/CertificateFingerprint.h"
#include "core/identity/SecurityContextCheck.h"
#include "core/identity/SecurityContextGenerator.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

namespace {

// These deleters let unique_ptr free OpenSSL objects, also when a failed ASSERT returns early from
// a test.
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

std::unique_ptr<X509, X509Free> decodeCertificate(const QString& body) {
    const QByteArray der = QByteArray::fromBase64(body.toLatin1());
    // d2i_X509 moves the pointer it is given past the bytes it read, so it gets a separate cursor.
    // It returns null for undecodable input, and the certificate does not depend on the local
    // bytes afterwards.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &cursor, der.size()));
}

QString entryText(X509_NAME_ENTRY* entry) {
    // The entry keeps ownership of this data, so it is not freed here. The text is copied by its
    // explicit length, which also gives an empty string for an attribute of length zero.
    const ASN1_STRING* data = X509_NAME_ENTRY_get_data(entry);
    return QString::fromUtf8(reinterpret_cast<const char*>(ASN1_STRING_get0_data(data)),
                             ASN1_STRING_length(data));
}

struct GeneratedIdentity {
    QDateTime before;
    StoredSecurityContext context;
    QDateTime after;
};

// Key generation takes a while; the checks share one identity.
const GeneratedIdentity& identity() {
    static const GeneratedIdentity generated = [] {
        GeneratedIdentity made;
        // Certificate times have whole seconds, so the window is widened by one second on both
        // sides. Generation at 12:00:00.700 may be stored as 12:00:00, which is before the call
        // but after the lower bound of 11:59:59.700.
        made.before = QDateTime::currentDateTimeUtc().addMSecs(-1000);
        made.context = generateSecurityContext(QStringLiteral("Vistrela"));
        made.after = QDateTime::currentDateTimeUtc().addMSecs(1000);
        return made;
    }();
    return generated;
}

TEST(IdentityGeneratorTest, FingerprintIsTheLowerCaseSha1OfTheCertificateDer) {
    const StoredSecurityContext& context = identity().context;
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(context.certificateHash).hasMatch());
    // The hash is taken over the decoded bytes, not over the base64 text.
    EXPECT_EQ(context.certificateHash,
              derFingerprint(QByteArray::fromBase64(context.certificate.toLatin1())));
    EXPECT_FALSE(context.certificate.contains(QLatin1Char('\n')));
    EXPECT_FALSE(context.privateKey.contains(QLatin1Char('\n')));
    EXPECT_FALSE(findSecurityContextProblem(context).has_value());
}

TEST(IdentityGeneratorTest, CertificateIsVersion3Serial1SignedWithSha256AndRsaWithNullParameters) {
    const auto certificate = decodeCertificate(identity().context.certificate);
    ASSERT_TRUE(certificate);
    // The encoded version counts from zero, so version 3 is stored as 2. The named constant hides
    // that shift.
    EXPECT_EQ(X509_get_version(certificate.get()), X509_VERSION_3);
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(certificate.get())), 1);
    EXPECT_EQ(X509_get_signature_nid(certificate.get()), NID_sha256WithRSAEncryption);
    EXPECT_EQ(X509_get_ext_count(certificate.get()), 0);

    // A certificate names its signature algorithm twice, once outside and once inside the signed
    // part. Both places are read, as they have to agree.
    const X509_ALGOR* outer = nullptr;
    X509_get0_signature(nullptr, &outer, certificate.get());
    const X509_ALGOR* inner = X509_get0_tbs_sigalg(certificate.get());
    for (const X509_ALGOR* algorithm : {outer, inner}) {
        const ASN1_OBJECT* object = nullptr;
        int parameterType = 0;
        X509_ALGOR_get0(&object, &parameterType, nullptr, algorithm);
        EXPECT_EQ(OBJ_obj2nid(object), NID_sha256WithRSAEncryption);
        // An explicit NULL and a missing parameter are different encodings. Changing one to the
        // other would change the DER bytes and with them the fingerprint.
        EXPECT_EQ(parameterType, V_ASN1_NULL);
    }
    // The certificate is self-signed, so its own public key must verify the signature.
    EXPECT_EQ(X509_verify(certificate.get(), X509_get0_pubkey(certificate.get())), 1);
}

TEST(IdentityGeneratorTest, SubjectIsTheCommonNameThenEmptyAttributesAndEqualsTheIssuer) {
    const auto certificate = decodeCertificate(identity().context.certificate);
    ASSERT_TRUE(certificate);
    // Points into the certificate, so it is valid only while that lives and must not be freed.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    EXPECT_EQ(X509_NAME_cmp(subject, X509_get_issuer_name(certificate.get())), 0);

    // Pairs of attribute and string type in the order they must be encoded. The country differs
    // because the standard prescribes a printable string for it.
    const std::vector<std::pair<int, int>> expected{{NID_commonName, V_ASN1_UTF8STRING},
                                                    {NID_organizationName, V_ASN1_UTF8STRING},
                                                    {NID_organizationalUnitName, V_ASN1_UTF8STRING},
                                                    {NID_localityName, V_ASN1_UTF8STRING},
                                                    {NID_stateOrProvinceName, V_ASN1_UTF8STRING},
                                                    {NID_countryName, V_ASN1_PRINTABLESTRING}};
    // Asserted before the loop, which uses the entry number as an index into the expected list.
    ASSERT_EQ(X509_NAME_entry_count(subject), static_cast<int>(expected.size()));
    for (int i = 0; i < X509_NAME_entry_count(subject); ++i) {
        X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, i);
        EXPECT_EQ(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)), expected[i].first) << "entry " << i;
        EXPECT_EQ(ASN1_STRING_type(X509_NAME_ENTRY_get_data(entry)), expected[i].second) << "entry " << i;
        // Entry 0 carries the name and the other five must be present with no text. Leaving them
        // out would already fail the count above.
        EXPECT_EQ(entryText(entry), i == 0 ? QStringLiteral("Vistrela") : QString()) << "entry " << i;
    }
}

TEST(IdentityGeneratorTest, ValidityStartsAtGenerationAndLasts15330Days) {
    const auto certificate = decodeCertificate(identity().context.certificate);
    ASSERT_TRUE(certificate);
    int days = 0;
    int seconds = 0;
    // The difference is split into whole days and remaining seconds, so 15330 and 0 together mean
    // exactly 1,324,512,000 seconds. A return other than 1 means the two outputs cannot be used.
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(certificate.get()),
                             X509_get0_notAfter(certificate.get())),
              1);
    EXPECT_EQ(days, 15330);
    EXPECT_EQ(seconds, 0);

    // Qt gives the start as a QDateTime, which can be compared directly with the recorded window.
    const QSslCertificate qtCertificate(certificatePem(identity().context.certificate).toLatin1(), QSsl::Pem);
    EXPECT_GE(qtCertificate.effectiveDate(), identity().before);
    EXPECT_LE(qtCertificate.effectiveDate(), identity().after);
}

TEST(IdentityGeneratorTest, KeyIsRsa2048WithExponent65537InPkcs1Form) {
    const QByteArray keyDer = QByteArray::fromBase64(identity().context.privateKey.toLatin1());
    // PKCS#1 RSAPrivateKey: a sequence of nine integers, the first the version 0 (PKCS#8 would wrap it).
    const auto* cursor = reinterpret_cast<const unsigned char*>(keyDer.constData());
    // Reads the key as a bare sequence first, because the key decoder used below is not by itself
    // proof of the outer form.
    ASN1_SEQUENCE_ANY* sequence = d2i_ASN1_SEQUENCE_ANY(nullptr, &cursor, keyDer.size());
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sk_ASN1_TYPE_num(sequence), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ASN1_TYPE_get(sk_ASN1_TYPE_value(sequence, i)), V_ASN1_INTEGER);
    EXPECT_EQ(ASN1_INTEGER_get(sk_ASN1_TYPE_value(sequence, 0)->value.integer), 0);
    // Frees the nine elements together with the sequence that holds them.
    sk_ASN1_TYPE_pop_free(sequence, ASN1_TYPE_free);

    // Starts again at the first byte, as the earlier decode has moved its own cursor to the end of
    // the sequence.
    const auto* keyCursor = reinterpret_cast<const unsigned char*>(keyDer.constData());
    const std::unique_ptr<EVP_PKEY, PkeyFree> key(
        d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &keyCursor, keyDer.size()));
    ASSERT_TRUE(key);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 2048);
    BIGNUM* exponent = nullptr;
    // With a null pointer passed in, OpenSSL allocates the number and the caller has to free it.
    ASSERT_EQ(EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &exponent), 1);
    EXPECT_EQ(BN_get_word(exponent), 65537u);
    BN_free(exponent);
}

TEST(IdentityGeneratorTest, QtReadsThePemFormsOfKeyAndCertificate) {
    const StoredSecurityContext& context = identity().context;
    const QSslCertificate certificate(certificatePem(context.certificate).toLatin1(), QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    // Qt computes this digest from the certificate it parsed, so it confirms the fingerprint
    // without using the project's own hash function.
    EXPECT_EQ(QString::fromLatin1(certificate.digest(QCryptographicHash::Sha1).toHex()),
              context.certificateHash);
    EXPECT_EQ(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{QStringLiteral("Vistrela")});
    const QSslKey key(rsaPrivateKeyPem(context.privateKey).toLatin1(), QSsl::Rsa, QSsl::Pem,
                      QSsl::PrivateKey);
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(key.length(), 2048);
}

TEST(IdentityGeneratorTest, CommonNameCarriesTheGivenDisplayNameAndEachIdentityIsNew) {
    // Six characters that take 18 bytes in UTF-8, so the test would catch a name cut by character
    // count or stored in a narrower encoding.
    const QString japanese = QStringLiteral("ヴィストレラ");
    const StoredSecurityContext other = generateSecurityContext(japanese);
    const auto certificate = decodeCertificate(other.certificate);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(entryText(X509_NAME_get_entry(X509_get_subject_name(certificate.get()), 0)), japanese);
    EXPECT_NE(other.certificateHash, identity().context.certificateHash);
    // Another name alone would already change the certificate's hash. The differing private key is
    // what shows that a new key pair was made.
    EXPECT_NE(other.privateKey, identity().context.privateKey);
}

TEST(IdentityGeneratorTest, TextFormShowsNoKeyMaterial) {
    const StoredSecurityContext& context = identity().context;
    const QString text = context.toString();
    EXPECT_TRUE(text.contains(context.certificateHash));
    // Both ends of the key text are looked for, so a shortened form that shows 40 characters from
    // either end would fail too.
    EXPECT_FALSE(text.contains(context.privateKey.left(40)));
    EXPECT_FALSE(text.contains(context.privateKey.right(40)));
}

} // namespace

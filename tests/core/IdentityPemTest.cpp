#include "core/identity/CertificateFingerprint.h"
#include "core/identity/PemText.h"
#include "core/identity/SecurityContextError.h"
#include "support/TestIdentity.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <gtest/gtest.h>

namespace {

const QString body64 = QStringLiteral("MIIBszCCAV2gAwIBAgIBATANBgkqhkiG9w0BAQsFADAAMB4XDTI2MDEwMTAwMDAw");

struct PemBodyCase {
    const char* name;
    QString pem;
};

class PemBodyTest : public ::testing::TestWithParam<PemBodyCase> {};

TEST_P(PemBodyTest, StripsArmourLineEndsAndBlankLines) {
    EXPECT_EQ(pemBody(GetParam().pem), body64 + body64.left(10));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PemBodyTest,
    ::testing::Values(
        PemBodyCase{"CrLf", QStringLiteral("-----BEGIN CERTIFICATE-----\r\n") + body64 +
                                QStringLiteral("\r\n") + body64.left(10) +
                                QStringLiteral("\r\n-----END CERTIFICATE-----\r\n")},
        PemBodyCase{"Lf", QStringLiteral("-----BEGIN CERTIFICATE-----\n") + body64 + QStringLiteral("\n") +
                              body64.left(10) + QStringLiteral("\n-----END CERTIFICATE-----")},
        PemBodyCase{"TrailingBlankLines", QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n") + body64 +
                                              QStringLiteral("\n") + body64.left(10) +
                                              QStringLiteral("\n-----END RSA PRIVATE KEY-----\n\n\r\n\n")},
        PemBodyCase{"BareBody", body64 + body64.left(10)}),
    [](const ::testing::TestParamInfo<PemBodyCase>& info) { return std::string(info.param.name); });

TEST(PemTextTest, CertificatePemHasFullLinesJoinedByCrLfAndNoTrailingBreak) {
    const QString body = QString(128, QLatin1Char('A'));
    EXPECT_EQ(certificatePem(body), QStringLiteral("-----BEGIN CERTIFICATE-----\n") +
                                        QString(64, QLatin1Char('A')) + QStringLiteral("\r\n") +
                                        QString(64, QLatin1Char('A')) +
                                        QStringLiteral("\n-----END CERTIFICATE-----"));
}

TEST(PemTextTest, CertificatePemPutsTheRemainderOnAThirdLine) {
    const QString body = QString(128, QLatin1Char('A')) + QLatin1Char('B');
    const QString pem = certificatePem(body);
    const qsizetype bodyStart = pem.indexOf(QLatin1Char('\n')) + 1;
    const qsizetype bodyEnd = pem.lastIndexOf(QLatin1Char('\n'));
    const QStringList bodyLines = pem.mid(bodyStart, bodyEnd - bodyStart).split(QStringLiteral("\r\n"));
    ASSERT_EQ(bodyLines.size(), 3);
    EXPECT_EQ(bodyLines.at(0).size(), 64);
    EXPECT_EQ(bodyLines.at(2), QStringLiteral("B"));
    EXPECT_TRUE(pem.endsWith(QStringLiteral("\n-----END CERTIFICATE-----")));
    EXPECT_EQ(pemBody(certificatePem(body)), body);
}

TEST(PemTextTest, PrivateKeyPemJoinsBodyLinesWithLf) {
    const QString body = QString(100, QLatin1Char('k'));
    const QString pem = rsaPrivateKeyPem(body);
    EXPECT_EQ(pem, QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n") + QString(64, QLatin1Char('k')) +
                       QLatin1Char('\n') + QString(36, QLatin1Char('k')) +
                       QStringLiteral("\n-----END RSA PRIVATE KEY-----"));
    EXPECT_FALSE(pem.contains(QLatin1Char('\r')));
    EXPECT_EQ(pemBody(pem), body);
}

TEST(PemTextTest, SplitIntoChunksGivesNothingForAnEmptyText) {
    EXPECT_TRUE(splitIntoChunks(QString(), 64).isEmpty());
    EXPECT_EQ(splitIntoChunks(QStringLiteral("abcde"), 2), (QStringList{"ab", "cd", "e"}));
}

TEST(CertificateFingerprintTest, IsLowerCaseSha1OfTheDecodedBodyForPemAndBareBody) {
    const QByteArray der = QByteArray::fromBase64(body64.toLatin1());
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(certificateFingerprint(body64), expected);
    EXPECT_EQ(certificateFingerprint(certificatePem(body64)), expected);
    EXPECT_EQ(expected.size(), 40);
}

// A certificate a TLS peer presents has the fingerprint of its PEM text; a peer that presented none has
// no fingerprint, never the digest of empty bytes.
TEST(CertificateFingerprintTest, OfAPresentedCertificateMatchesItsTextAndIsEmptyForNone) {
    const TestIdentity& identity = TestIdentity::named(QStringLiteral("Alpha"));
    EXPECT_EQ(fingerprintOf(identity.tls.certificate),
              certificateFingerprint(QString::fromLatin1(identity.certificatePem)));
    // As `openssl x509 -fingerprint -sha1` gives it, in lower case and without colons.
    EXPECT_EQ(fingerprintOf(identity.tls.certificate),
              QStringLiteral("f59bdb14ec31aa53c8030b4050b36267c633c94e"));
    EXPECT_TRUE(fingerprintOf(QSslCertificate()).isEmpty());
}

TEST(CertificateFingerprintTest, RefusesTextThatIsNotBase64) {
    EXPECT_THROW(certificateFingerprint(QStringLiteral("not*base64!")), SecurityContextError);
}

} // namespace

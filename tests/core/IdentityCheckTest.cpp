/*
 * Gives the identity check contexts with one damaged field and compares the reported problem word
 * for word. Two generated identities serve as material: a case copies the first, spoils one field,
 * sometimes with the second's value, and hands the copy to the check. A separate test passes the
 * first identity unchanged, which shows that the reported problems come from the damage and not
 * from the base.
 */
#include "core/identity/SecurityContextCheck.h"
#include "support/TestIdentity.h"

#include <gtest/gtest.h>

namespace {

struct IdentityPair {
    StoredSecurityContext first;
    StoredSecurityContext second;
};

const IdentityPair& identities() {
    // Built on the first call and then reused, since making an identity means generating a key.
    // The result is const, so a case has to copy a context before changing it.
    static const IdentityPair pair{TestIdentity::named(QStringLiteral("Alpha")).stored(),
                                   TestIdentity::named(QStringLiteral("Bravo")).stored()};
    return pair;
}

struct BrokenIdentityCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything. The
    // identities come in as an argument, so listing the cases does not generate keys.
    StoredSecurityContext (*make)(const IdentityPair&);
    const char* problem;
};

class IdentityCheckTest : public ::testing::TestWithParam<BrokenIdentityCase> {};

TEST_P(IdentityCheckTest, NamesWhatDoesNotBelongTogether) {
    const std::optional<QString> problem = findSecurityContextProblem(GetParam().make(identities()));
    // Ends the test when no problem was found, because reading an empty optional below would be
    // undefined.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, QString::fromLatin1(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Mismatches, IdentityCheckTest,
    ::testing::Values(BrokenIdentityCase{"FingerprintOfAnotherCertificate",
                                         [](const IdentityPair& p) {
                                             StoredSecurityContext context = p.first;
                                             // A well-formed fingerprint, but of the other
                                             // certificate, so a check of its form alone would let
                                             // it through.
                                             context.certificateHash = p.second.certificateHash;
                                             return context;
                                         },
                                         "the fingerprint is not the certificate's"},
                      BrokenIdentityCase{"UpperCaseFingerprint",
                                         [](const IdentityPair& p) {
                                             StoredSecurityContext context = p.first;
                                             // The hex digits keep their value and only the
                                             // letters a to f change, so the comparison has to
                                             // respect case.
                                             context.certificateHash = context.certificateHash.toUpper();
                                             return context;
                                         },
                                         "the fingerprint is not the certificate's"},
                      BrokenIdentityCase{"KeyOfAnotherIdentity",
                                         [](const IdentityPair& p) {
                                             StoredSecurityContext context = p.first;
                                             // The certificate and its fingerprint still match
                                             // each other, which leaves the key as the one thing
                                             // that can be reported.
                                             context.privateKey = p.second.privateKey;
                                             return context;
                                         },
                                         "the private key does not belong to the certificate"},
                      BrokenIdentityCase{"CertificateNotBase64",
                                         [](const IdentityPair& p) {
                                             StoredSecurityContext context = p.first;
                                             // The percent sign is not in the base64 alphabet. The
                                             // stored fingerprint no longer fits either, so the
                                             // encoding has to be reported in preference to the
                                             // mismatch.
                                             context.certificate = QStringLiteral("%%%");
                                             return context;
                                         },
                                         "the certificate is not valid base64"},
                      BrokenIdentityCase{"CertificateTruncated",
                                         [](const IdentityPair& p) {
                                             StoredSecurityContext context = p.first;
                                             // Cuts the decoded bytes to 100 and encodes them
                                             // again. The text stays valid base64, so the failure
                                             // moves on to decoding the certificate itself.
                                             context.certificate = QString::fromLatin1(
                                                 QByteArray::fromBase64(context.certificate.toLatin1())
                                                     .left(100)
                                                     .toBase64());
                                             return context;
                                         },
                                         "the certificate cannot be decoded"},
                      BrokenIdentityCase{"KeyNotDer",
                                         [](const IdentityPair& p) {
                                             StoredSecurityContext context = p.first;
                                             // Valid base64, so the text decodes, but its three
                                             // bytes do not form a private key.
                                             context.privateKey = QStringLiteral("AAAA");
                                             return context;
                                         },
                                         "the private key cannot be decoded"}),
    [](const ::testing::TestParamInfo<BrokenIdentityCase>& info) { return std::string(info.param.name); });

TEST(IdentityCheckSoundTest, AcceptsAGeneratedIdentity) {
    EXPECT_FALSE(findSecurityContextProblem(identities().first).has_value());
}

} // namespace

/*
 * Pins down how the cache judges the fingerprint a peer presents at an endpoint, which is a host
 * and a port. With no live expectation for the endpoint any fingerprint is accepted; otherwise it
 * must equal one of those expected. Each check also records what was presented, even when it is
 * refused. The tests move a fake clock by hand, so the limit of 120 s is reached without waiting.
 * A table covers single decisions, and the tests after it cover pruning, the size of the observed
 * map and real certificates.
 */
#include "network/tls/EndpointFingerprintCache.h"
#include "support/FakeClock.h"
#include "support/TestIdentity.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {

using namespace std::chrono_literals;

// Both have 40 characters, as a SHA-1 in hex does, and are in lower case, the form in which the
// cache gives fingerprints back.
const QString fingerprintA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString fingerprintB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const QString host = QStringLiteral("192.168.1.20");
constexpr int port = 41287;

// One row: what is registered and when, then a handshake presenting a fingerprint at some time.
struct VerifyCase {
    const char* name;
    // Runs before the handshake and may register expectations and advance the clock.
    std::function<void(EndpointFingerprintCache&, FakeClock&)> arrange;
    QString presented;
    QString presentedHost;
    bool accepted;
    // Compared as a list, so the order counts too.
    QStringList expectationsAfter;
};

// Printed by its name, so the registered test names stay the same from build to build.
void PrintTo(const VerifyCase& c, std::ostream* out) {
    *out << c.name;
}

class VerifyPeerTable : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyPeerTable, decidesAndRecordsTheObservedFingerprint) {
    const VerifyCase& c = GetParam();
    // The cache shares this clock, so advancing it here ages the entries inside the cache.
    auto clock = std::make_shared<FakeClock>();
    EndpointFingerprintCache cache(clock);
    c.arrange(cache, *clock);
    EXPECT_EQ(cache.verifyPeerFingerprint(c.presented, c.presentedHost, port), c.accepted);
    // Holds for refused rows as well: the observation is what the peer showed, in lower case, not
    // what was approved.
    EXPECT_EQ(cache.observed(c.presentedHost, port), c.presented.toLower());
    // Read after the check on purpose: verifying drops expired entries, while reading alone does
    // not, as expiredExpectationsStayUntilTheNextPrune shows.
    EXPECT_EQ(cache.expectedFingerprints(c.presentedHost, port), c.expectationsAfter);
}

// The function at the end names each test after its row, so row names must be unique and use only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyPeerTable,
    ::testing::Values(VerifyCase{"none_expected_accepts", [](auto&, auto&) {}, fingerprintB, host, true, {}},
                      VerifyCase{"a_expected_refuses_b",
                                 [](auto& cache, auto&) { cache.expect(fingerprintA, host, port); },
                                 fingerprintB,
                                 host,
                                 false,
                                 {fingerprintA}},
                      VerifyCase{"a_expected_accepts_a",
                                 [](auto& cache, auto&) { cache.expect(fingerprintA, host, port); },
                                 fingerprintA,
                                 host,
                                 true,
                                 {fingerprintA}},
                      VerifyCase{"still_expected_at_exactly_120_s",
                                 [](auto& cache, auto& clock) {
                                     cache.expect(fingerprintA, host, port);
                                     // The limit itself still counts as live: at an age of exactly
                                     // 120 s fingerprint A is expected, so B is refused.
                                     clock.advance(120s);
                                 },
                                 fingerprintB,
                                 host,
                                 false,
                                 {fingerprintA}},
                      VerifyCase{"gone_just_after_120_s",
                                 [](auto& cache, auto& clock) {
                                     cache.expect(fingerprintA, host, port);
                                     // One millisecond past the limit the expectation no longer
                                     // binds, so B is accepted and the list ends up empty.
                                     clock.advance(120s + 1ms);
                                 },
                                 fingerprintB,
                                 host,
                                 true,
                                 {}},
                      VerifyCase{"renewal_restarts_the_120_s",
                                 [](auto& cache, auto& clock) {
                                     cache.expect(fingerprintA, host, port);
                                     clock.advance(100s);
                                     // Registered again at 100 s, the entry is only 100 s old at
                                     // the check, which comes at 200 s. Without the renewal it
                                     // would have lapsed after 120 s and B would be accepted.
                                     cache.expect(fingerprintA, host, port);
                                     clock.advance(100s);
                                 },
                                 fingerprintB,
                                 host,
                                 false,
                                 {fingerprintA}},
                      VerifyCase{"upper_case_registration_matches",
                                 [](auto& cache, auto&) { cache.expect(fingerprintA.toUpper(), host, port); },
                                 fingerprintA,
                                 host,
                                 true,
                                 {fingerprintA}},
                      VerifyCase{"upper_case_presentation_matches",
                                 [](auto& cache, auto&) { cache.expect(fingerprintA, host, port); },
                                 fingerprintA.toUpper(),
                                 host,
                                 true,
                                 {fingerprintA}},
                      VerifyCase{"hosts_differing_in_case_share_the_key",
                                 [](auto& cache, auto&) {
                                     // Host names are compared without regard to case, so this
                                     // registration also governs the handshake with device.local.
                                     cache.expect(fingerprintA, QStringLiteral("Device.LOCAL"), port);
                                 },
                                 fingerprintB,
                                 QStringLiteral("device.local"),
                                 false,
                                 {fingerprintA}},
                      VerifyCase{"a_and_b_both_expected_admit_b",
                                 [](auto& cache, auto&) {
                                     cache.expect(fingerprintA, host, port);
                                     // A second expectation for the same endpoint is added beside
                                     // the first and does not replace it, so either fingerprint is
                                     // admitted.
                                     cache.expect(fingerprintB, host, port);
                                 },
                                 fingerprintB,
                                 host,
                                 true,
                                 {fingerprintA, fingerprintB}},
                      VerifyCase{"other_port_is_another_endpoint",
                                 [](auto& cache, auto&) { cache.expect(fingerprintA, host, port + 1); },
                                 fingerprintB,
                                 host,
                                 true,
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EndpointFingerprintCache, expiredExpectationsStayUntilTheNextPrune) {
    auto clock = std::make_shared<FakeClock>();
    EndpointFingerprintCache cache(clock);
    cache.expect(fingerprintA, host, port);
    cache.expect(fingerprintB, QStringLiteral("10.0.0.5"), port);
    // Both entries are now 121 s old and past the limit, but nothing has pruned them yet.
    clock->advance(121s);
    // Reading neither filters by age nor prunes, so the expired entry is still listed.
    EXPECT_EQ(cache.expectedFingerprints(host, port), QStringList{fingerprintA});
    // Registering for a third, unrelated endpoint prunes the whole cache, so the expired entries
    // of both other hosts go and only the new one is left.
    cache.expect(fingerprintB, QStringLiteral("10.0.0.6"), port);
    EXPECT_TRUE(cache.expectedFingerprints(host, port).isEmpty());
    EXPECT_TRUE(cache.expectedFingerprints(QStringLiteral("10.0.0.5"), port).isEmpty());
    EXPECT_EQ(cache.expectedFingerprints(QStringLiteral("10.0.0.6"), port), QStringList{fingerprintB});
    // The key is the host in lower case, a colon and the port.
    EXPECT_EQ(EndpointFingerprintCache::endpointKey(QStringLiteral("Host"), 41287),
              QStringLiteral("host:41287"));
}

TEST(EndpointFingerprintCache, aFullObservedMapDropsOnlyTheLeastRecentlyUsedEndpoint) {
    auto clock = std::make_shared<FakeClock>();
    EndpointFingerprintCache cache(clock);
    auto hostNumber = [](int i) { return QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256); };
    // These 256 endpoints fill the observed map exactly, oldest first. Reading an endpoint through
    // observed() counts as using it, so the read after this loop moves endpoint 0 to the recent
    // end.
    for (int i = 0; i < 256; ++i)
        cache.verifyPeerFingerprint(fingerprintA, hostNumber(i), port);
    // Endpoint 0 was used again lately, so endpoint 1 is now the least recently used.
    EXPECT_EQ(cache.observed(hostNumber(0), port), fingerprintA);

    // The 257th endpoint does not fit, so one entry has to go.
    cache.verifyPeerFingerprint(fingerprintB, QStringLiteral("192.168.9.9"), port);
    EXPECT_EQ(cache.observed(QStringLiteral("192.168.9.9"), port), fingerprintB);
    // Endpoint 1 is the one dropped. Had eviction followed the order of insertion, endpoint 0
    // would be missing instead.
    EXPECT_EQ(cache.observed(hostNumber(1), port), std::nullopt);
    EXPECT_EQ(cache.observed(hostNumber(0), port), fingerprintA);
    EXPECT_EQ(cache.observed(hostNumber(255), port), fingerprintA);

    // A new observation of a known endpoint replaces its fingerprint and takes no room.
    cache.verifyPeerFingerprint(fingerprintB, hostNumber(2), port);
    EXPECT_EQ(cache.observed(hostNumber(2), port), fingerprintB);
    // Endpoint 3 would be the next in line to go, so finding it shows that updating endpoint 2
    // pushed nothing out.
    EXPECT_EQ(cache.observed(hostNumber(3), port), fingerprintA);
}

TEST(EndpointFingerprintCache, verifiesARealCertificateByItsSha1) {
    auto clock = std::make_shared<FakeClock>();
    EndpointFingerprintCache cache(clock);
    const TestIdentity& identity = TestIdentity::named(QStringLiteral("Alpha"));
    // A SHA-1 has 20 bytes, which makes 40 hex characters; the checks below mean little with any
    // other length, so the test stops here if this fails.
    ASSERT_EQ(identity.fingerprint.size(), 40);
    EXPECT_EQ(identity.fingerprint, identity.fingerprint.toLower());
    // Registered in upper case, so the certificate's fingerprint has to match regardless of case.
    cache.expect(identity.fingerprint.toUpper(), host, port);
    EXPECT_TRUE(cache.verifyPeer(identity.tls.certificate, host, port));
    // Only Alpha is expected at this endpoint, so another valid identity is refused.
    EXPECT_FALSE(cache.verifyPeer(TestIdentity::named(QStringLiteral("Bravo")).tls.certificate, host, port));
    // The refused certificate has still replaced Alpha's as the last one observed.
    EXPECT_EQ(cache.observed(host, port), TestIdentity::named(QStringLiteral("Bravo")).fingerprint);
    // A null certificate is refused while an expectation is live.
    EXPECT_FALSE(cache.verifyPeer(QSslCertificate(), host, port));
}

} // namespace

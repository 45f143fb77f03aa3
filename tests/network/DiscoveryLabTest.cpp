#include "network/lab/LabPeer.h"
#include "network/lab/NetnsLab.h"

#include <gtest/gtest.h>

// Two installations in namespaces of their own, on a private network that no packet leaves: each path
// of discovery (multicast, DNS-SD, the subnet sweep) and each road out of the registry (exit
// announcement, heartbeat) between real processes with real sockets, TLS and avahi daemons.

namespace {

const QString hostA = NetnsLab::hostAddress(1);
const QString hostB = NetnsLab::hostAddress(2);

class DiscoveryLab : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::optional<QString> reason = NetnsLab::unavailableReason())
            GTEST_SKIP() << "no network namespaces here: " << reason->toStdString();
    }

    void makeLab(bool withAvahi) { lab = std::make_unique<NetnsLab>(2, withAvahi); }

    // Starts the peer of `host` with the given settings and waits until its services run.
    std::unique_ptr<LabPeer> startPeer(int host, const QString& settings) {
        std::unique_ptr<LabPeer> peer = lab->startPeer(host);
        EXPECT_TRUE(peer->waitForPrefix(QStringLiteral("ready"))) << peer->transcript().toStdString();
        peer->send(QStringLiteral("start alias=Peer%1 port=41287 ").arg(host) + settings);
        const std::optional<QString> started = peer->waitForPrefix(QStringLiteral("started "));
        EXPECT_TRUE(started) << peer->transcript().toStdString();
        if (started)
            fingerprints[host] = started->section(QLatin1Char(' '), 2, 2);
        return peer;
    }

    static std::optional<QString> waitForDevice(LabPeer& peer, const QString& ip, qsizetype from = 0) {
        return peer.waitFor([&ip](const QString& line) { return devicesLineHolds(line, ip); }, from);
    }

    static std::optional<QString> waitForAbsence(LabPeer& peer, const QString& ip, qsizetype from) {
        return peer.waitFor(
            [&ip](const QString& line) {
                return line.startsWith(QLatin1String("devices")) && !devicesLineHolds(line, ip);
            },
            from);
    }

    static std::optional<QString> waitForLog(LabPeer& peer, const QString& text, qsizetype from = 0) {
        const QString wanted = QStringLiteral("log ") + text;
        return peer.waitFor([&wanted](const QString& line) { return line.startsWith(wanted); }, from);
    }

    std::unique_ptr<NetnsLab> lab;
    std::map<int, QString> fingerprints;
};

TEST_F(DiscoveryLab, anAnnouncementIntroducesThePeerAndItsExitRemovesIt) {
    makeLab(false);
    std::unique_ptr<LabPeer> a = startPeer(1, QStringLiteral("mdns=0 fullnet=0"));
    std::unique_ptr<LabPeer> b = startPeer(2, QStringLiteral("mdns=0 fullnet=0"));
    ASSERT_TRUE(
        waitForLog(*a, QStringLiteral("[UDP] Announcement from %1; TCP endpoint %1:41287").arg(hostB)))
        << a->transcript().toStdString();
    const std::optional<QString> recorded = waitForDevice(*a, hostB);
    ASSERT_TRUE(recorded) << a->transcript().toStdString();
    EXPECT_TRUE(recorded->contains(fingerprints[2]));
    // The introduction told B of A.
    EXPECT_TRUE(waitForDevice(*b, hostA)) << b->transcript().toStdString();

    const qsizetype before = a->lines().size();
    b->send(QStringLiteral("exit"));
    EXPECT_TRUE(waitForLog(*a, QStringLiteral("[UDP] Exit announcement from ") + hostB, before))
        << a->transcript().toStdString();
    EXPECT_TRUE(waitForAbsence(*a, hostB, before)) << a->transcript().toStdString();
}

TEST_F(DiscoveryLab, aDnsSdBrowseVerifiesThePeerAndBrowsingComesBackWithTheDaemon) {
    makeLab(true);
    std::unique_ptr<LabPeer> a = startPeer(1, QStringLiteral("multicast=0 fullnet=0"));
    ASSERT_TRUE(waitForLog(*a, QStringLiteral("[mDNS] Browsing _vorelt-vistrela._tcp")))
        << a->transcript().toStdString();
    std::unique_ptr<LabPeer> b = startPeer(2, QStringLiteral("multicast=0 fullnet=0"));
    ASSERT_TRUE(
        waitForLog(*b, QStringLiteral("[mDNS] Advertising \"Peer2\" on _vorelt-vistrela._tcp port 41287")))
        << b->transcript().toStdString();
    // The browse verifies the endpoint it resolves, unless B's own browse introduced B to A first: then
    // the endpoint verified on that introduction is the one the browse finds.
    const QString verified = QStringLiteral("log [mDNS] Verified Peer2 at %1:41287").arg(hostB);
    const QString known = QStringLiteral("log [mDNS] Using known endpoint Peer2 at %1:41287").arg(hostB);
    ASSERT_TRUE(a->waitFor([&](const QString& line) {
        return line.startsWith(verified) || line.startsWith(known);
    })) << a->transcript().toStdString();
    EXPECT_TRUE(waitForDevice(*a, hostB)) << a->transcript().toStdString();

    // The daemon goes away and comes back: the client is made again and the browse starts over.
    const qsizetype before = a->lines().size();
    lab->stopAvahi(1);
    EXPECT_TRUE(waitForLog(*a, QStringLiteral("[mDNS] DNS-SD off: "), before))
        << a->transcript().toStdString();
    lab->startAvahi(1);
    EXPECT_TRUE(waitForLog(*a, QStringLiteral("[mDNS] Advertising \"Peer1\""), before))
        << a->transcript().toStdString();
    EXPECT_TRUE(waitForLog(*a, QStringLiteral("[mDNS] Browsing _vorelt-vistrela._tcp"), before))
        << a->transcript().toStdString();
}

TEST_F(DiscoveryLab, anAdvertisedFingerprintThatTheCertificateDoesNotBearIsNeverRecorded) {
    makeLab(true);
    std::unique_ptr<LabPeer> a = startPeer(1, QStringLiteral("multicast=0 fullnet=0"));
    std::unique_ptr<LabPeer> b = startPeer(2, QStringLiteral("multicast=0 mdns=0 fullnet=0"));
    const QString forged(40, QLatin1Char('e'));
    b->send(QStringLiteral("dnssd-advertise Forged _vorelt-vistrela._tcp 41287 v=V10 fp=%1 ip4=%2")
                .arg(forged, hostB));
    ASSERT_TRUE(b->waitForPrefix(QStringLiteral("registered Forged"))) << b->transcript().toStdString();
    ASSERT_TRUE(waitForLog(*a, QStringLiteral("[mDNS] Could not verify any endpoint for Forged in ") + hostB))
        << a->transcript().toStdString();
    EXPECT_FALSE(a->lines().filter(QStringLiteral("devices ")).join(QLatin1Char(' ')).contains(hostB))
        << a->transcript().toStdString();
}

TEST_F(DiscoveryLab, aSmartScanSweepsTheSubnetAndFindsAPeerThatAnnouncesNothing) {
    makeLab(false);
    std::unique_ptr<LabPeer> b = startPeer(2, QStringLiteral("multicast=0 mdns=0 fullnet=0"));
    std::unique_ptr<LabPeer> a = startPeer(1, QStringLiteral("multicast=0 mdns=0 fullnet=1"));
    a->send(QStringLiteral("smart-scan"));
    ASSERT_TRUE(a->waitForPrefix(QStringLiteral("scan-done"))) << a->transcript().toStdString();
    EXPECT_TRUE(waitForLog(*a, QStringLiteral("[TCP] Discovered Peer2, ") + hostB))
        << a->transcript().toStdString();
    EXPECT_TRUE(waitForDevice(*a, hostB)) << a->transcript().toStdString();
}

TEST_F(DiscoveryLab, theHeartbeatRemovesAPeerThatStoppedAnswering) {
    makeLab(false);
    std::unique_ptr<LabPeer> b = startPeer(2, QStringLiteral("multicast=0 mdns=0 fullnet=0"));
    std::unique_ptr<LabPeer> a =
        startPeer(1, QStringLiteral("multicast=0 mdns=0 fullnet=1 range=10.200.0.2-2"));
    a->send(QStringLiteral("smart-scan"));
    ASSERT_TRUE(a->waitForPrefix(QStringLiteral("scan-done"))) << a->transcript().toStdString();
    ASSERT_TRUE(waitForDevice(*a, hostB)) << a->transcript().toStdString();

    // Gone without a word: no exit announcement.
    b->kill();
    const qsizetype before = a->lines().size();
    a->send(QStringLiteral("advance 45000"));
    EXPECT_TRUE(waitForLog(
        *a, QStringLiteral("[TCP] Removed Peer2, %1 after 1 failed heartbeat checks").arg(hostB), before))
        << a->transcript().toStdString();
    EXPECT_TRUE(waitForAbsence(*a, hostB, before)) << a->transcript().toStdString();
}

// After an outage both sides have dropped each other, and the scan that ran meanwhile (as at the end of
// a session) found the network down. The paired favourite is looked for again on the heartbeat's
// period, and listed within one of them once the cable is back.
TEST_F(DiscoveryLab, aPairedFavouriteIsFoundAgainWithinAHeartbeatPeriodOfTheNetworksReturn) {
    makeLab(false);
    std::unique_ptr<LabPeer> b = startPeer(2, QStringLiteral("multicast=0 mdns=0 fullnet=0"));
    std::unique_ptr<LabPeer> a = startPeer(1, QStringLiteral("multicast=0 mdns=0 fullnet=0"));
    a->send(QStringLiteral("paired-favorite %1 41287 %2").arg(hostB, fingerprints[2]));
    ASSERT_TRUE(a->waitForPrefix(QStringLiteral("favorite-stored"))) << a->transcript().toStdString();
    a->send(QStringLiteral("quick-scan force"));
    ASSERT_TRUE(waitForDevice(*a, hostB)) << a->transcript().toStdString();

    lab->unplug(1);
    qsizetype before = a->lines().size();
    a->send(QStringLiteral("quick-scan force"));
    ASSERT_TRUE(a->waitForPrefix(QStringLiteral("scan-done"), before)) << a->transcript().toStdString();
    ASSERT_TRUE(waitForAbsence(*a, hostB, before)) << a->transcript().toStdString();

    lab->plug(1);
    before = a->lines().size();
    a->send(QStringLiteral("advance 15000"));
    EXPECT_TRUE(waitForDevice(*a, hostB, before)) << a->transcript().toStdString();
}

} // namespace

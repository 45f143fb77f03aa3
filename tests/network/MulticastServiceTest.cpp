/*
 * Covers the UDP multicast side of discovery: sending announcements, choosing interfaces, the
 * listener, and the handling of datagrams from others. MulticastService runs over fake sockets,
 * interfaces and a fake clock, and the tests read what was sent, joined, logged and introduced. An
 * ordinary announcement needs a running server and a discoverable device and keeps a gap to the
 * one before, while an exit announcement passes all of these. Incoming datagrams are given
 * straight to handleDatagram or queued on the fake listener. The last test checks the payload
 * format by itself.
 */
#include "network/multicast/MulticastService.h"
#include "core/async/EventBoundary.h"
#include "core/logging/LogHub.h"
#include "core/settings/SettingsNotifier.h"
#include "fakes/FakeMulticast.h"
#include "fakes/QtPrinters.h"
#include "network/fixtures/DiscoveryWorld.h"
#include "network/multicast/AnnouncementPayload.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString other = QStringLiteral("aa00000000000000000000000000000000000001");

// Inside otherAt the parameter of the same name hides this function.
QHostAddress ip(const char* text) {
    return QHostAddress(QString::fromLatin1(text));
}

// Collects the warnings of one logger while it lives.
class WarningLog {
public:
    // The listener callback keeps a pointer to this object, so a WarningLog has to stay where it
    // was built and must not be copied.
    explicit WarningLog(QString logger)
        : logger_(std::move(logger)) {
        handle_ = LogHub::root().listen([this](const LogRecord& record) {
            // Other levels and other loggers are dropped, so a test can compare the whole list
            // with the warnings it expects.
            if (record.loggerName == logger_ && record.level == LogLevel::Warning)
                messages.append(record.message);
        });
    }
    // The hub is shared by the whole program and outlives this object. Without this call its next
    // record would be appended to a destroyed list.
    ~WarningLog() { LogHub::root().unlisten(handle_); }

    QStringList messages;

private:
    QString logger_;
    int handle_ = 0;
};

// Port 5000 is neither the port setting nor the port of the test server, so it cannot be mistaken
// for one of them.
Device otherAt(const QString& ip) {
    Device device;
    device.ip = ip;
    device.port = 5000;
    device.fingerprint = other;
    device.alias = QStringLiteral("Other");
    return device;
}

// Announcements and the listener of the program, with its server running on a loopback port while the
// port setting stays 41287, over two fake interfaces.
class Multicast : public ::testing::Test {
protected:
    // The interfaces are replaced through the shared list, so a test can swap them again later and
    // the service sees it. Starting the server logs lines of its own, which are cleared so that
    // tests can compare the log from empty.
    Multicast() {
        *world.interfaces->list = {fakeInterface(QStringLiteral("eth0"), {ip("192.168.1.2")}),
                                   fakeInterface(QStringLiteral("wlan0"), {ip("10.0.0.7")})};
        serverPort = world.startServer();
        world.clearLog();
        service = world.container().read(multicastProvider);
    }

    // Starts the announcement without waiting for its end. A burst pauses on the fake clock, which
    // moves only when the test advances it, so waiting here would not return. Exceptions are
    // swallowed; a failure is checked through the log and the warnings.
    void announce(MulticastService::AnnounceOptions options) {
        runGuarded(service->announce(options), [](std::exception_ptr) {});
    }
    void stopServer() {
        world.stopServer();
        world.clearLog();
    }
    // A device of the registry, recorded without a line in the log.
    void know(const Device& device) {
        world.registry()->upsertDevice(device);
        world.clearLog();
    }
    // The third payload field of an ordinary announcement: the port the server really runs on, in
    // decimal.
    QByteArray endpointPayload() const { return QByteArray::number(serverPort); }

    // Must stay the first member, because the references below are bound to parts of it during
    // construction.
    DiscoveryWorld world;
    FakeClock& clock = *world.clock;
    FakeNetwork& network = *world.network;
    int serverPort = 0;
    std::shared_ptr<MulticastService> service;
};

TEST_F(Multicast, anAnnouncementGoesToTheGroupOnEveryInterfaceFromItsFirstAddress) {
    announce({});
    // One datagram for each of the two interfaces, in the order of the interface list.
    ASSERT_EQ(network.sent.size(), 2u);
    EXPECT_EQ(network.sent[0].via, ip("192.168.1.2"));
    EXPECT_EQ(network.sent[1].via, ip("10.0.0.7"));
    EXPECT_EQ(network.sent[0].payload, "V10|" + world.fingerprint().toUtf8() + "|" + endpointPayload());
    EXPECT_EQ(network.sent[0].group, ip("224.0.0.192"));
    EXPECT_EQ(network.sent[0].port, 41287);
    EXPECT_EQ(
        world.logLines(),
        QStringList{QStringLiteral("[UDP] Announcement to 224.0.0.192:41287; TCP endpoint %1 via eth0, wlan0")
                        .arg(serverPort)});
    // A single socket serves both interfaces and is closed once the announcement is done.
    EXPECT_EQ(network.socketsOpened, 1);
    EXPECT_EQ(network.socketsClosed, 1);
}

TEST_F(Multicast, usesTheMulticastPortAndTheRunningServersPort) {
    test::waitFor(world.settings()->setMulticastPort(53317));
    announce({});
    ASSERT_FALSE(network.sent.empty());
    // Two ports are in play: the datagram travels to the multicast port, while its payload names
    // the TCP port on which the server can be reached.
    EXPECT_EQ(network.sent[0].port, 53317);
    EXPECT_TRUE(network.sent[0].payload.endsWith("|" + endpointPayload())) << "not the port setting, 41287";
}

TEST_F(Multicast, unforcedAnnouncementsAreAtLeastTenSecondsApartOnTheMonotonicClock) {
    announce({});
    // Each announcement that goes out adds two datagrams, one per interface. At 9.9 s the call is
    // skipped and the count stays 2; at exactly 10 s it goes out and makes 4. Force and exit then
    // pass without any wait, for 6 and 8.
    clock.advance(9900ms);
    announce({});
    EXPECT_EQ(network.sent.size(), 2u);
    clock.advance(100ms);
    announce({});
    EXPECT_EQ(network.sent.size(), 4u);
    announce({.force = true});
    EXPECT_EQ(network.sent.size(), 6u);
    announce({.exit = true});
    EXPECT_EQ(network.sent.size(), 8u);
    EXPECT_TRUE(network.sent.back().payload.endsWith("|exit"));
}

TEST_F(Multicast, theGapCountsFromAnAnnouncementThatFailedAfterTheInterfacesWereListed) {
    // Both interfaces fail, and so does the attempt without a chosen interface that follows them;
    // hence two warnings for the interfaces and one for the announcement as a whole.
    network.failingInterfaces = {QStringLiteral("192.168.1.2"), QStringLiteral("10.0.0.7")};
    network.failUnchosenSend = true;
    WarningLog warnings(QStringLiteral("Multicast"));
    announce({});
    EXPECT_TRUE(network.sent.empty());
    EXPECT_EQ(world.logLines().last(), QStringLiteral("[UDP] Announcement failed: Network unreachable"));
    EXPECT_EQ(warnings.messages, (QStringList{QStringLiteral("Failed to send multicast on eth0"),
                                              QStringLiteral("Failed to send multicast on wlan0"),
                                              QStringLiteral("Failed to send multicast announcement")}));
    network.failingInterfaces.clear();
    network.failUnchosenSend = false;
    // The network works again, but just 5 s of the gap have passed since the failed attempt, so
    // this one is skipped. Without that rule a broken network would be tried again at every call.
    clock.advance(5s);
    announce({});
    EXPECT_TRUE(network.sent.empty());
}

// Offline (no interface but the loopback, no default route) every announcement fails alike.
TEST_F(Multicast, aFailureThatRepeatsIsToldOnceUntilAnAnnouncementGoesOutAgain) {
    *world.interfaces->list = {fakeInterface(QStringLiteral("lo"), {ip("127.0.0.1")})};
    // With the loopback as the sole interface, the send without a chosen interface is all that is
    // left, and it fails too.
    network.failUnchosenSend = true;
    const QString failed = QStringLiteral("[UDP] Announcement failed: Network unreachable");
    const auto failures = [&] { return world.logLines().count(failed); };
    WarningLog warnings(QStringLiteral("Multicast"));
    // Forced, because the ten-second gap would otherwise swallow the second and third attempt and
    // the test would prove nothing about repeats.
    announce({.force = true});
    announce({.force = true});
    announce({.force = true});
    EXPECT_EQ(failures(), 1);
    EXPECT_EQ(warnings.messages, QStringList{QStringLiteral("Failed to send multicast announcement")});

    network.failUnchosenSend = false;
    // An announcement that goes out ends the silence, so the next failure is reported as a new
    // one.
    announce({.force = true});
    EXPECT_TRUE(world.logLines().last().endsWith(QStringLiteral(" via default route")));
    network.failUnchosenSend = true;
    announce({.force = true});
    announce({.force = true});
    EXPECT_EQ(failures(), 2) << "told again after the announcements went out";
    // The warnings follow the same rule as the log lines: one for each run of failures.
    EXPECT_EQ(warnings.messages.size(), 2);
}

TEST_F(Multicast, aBurstSendsThreeCopies120msApartAndAnExitOnlyOne) {
    announce({.burst = true});
    EXPECT_EQ(network.sent.size(), 2u);
    // The copies leave at 0, 120 and 240 ms, each over both interfaces, so the count goes 2, 4, 6.
    // Index 4 is the first datagram of the third copy, hence the 240 ms below.
    clock.advance(120ms);
    EXPECT_EQ(network.sent.size(), 4u);
    clock.advance(120ms);
    ASSERT_EQ(network.sent.size(), 6u);
    EXPECT_EQ(network.sent[4].at - network.sent[0].at, 240ms);
    // The three copies count as one announcement in the log.
    EXPECT_EQ(world.logLines().size(), 1);

    // Exit overrides burst: a single copy brings the count from 6 to 8, and the second of waiting
    // after it adds none.
    announce({.burst = true, .exit = true});
    clock.advance(1s);
    EXPECT_EQ(network.sent.size(), 8u);
}

TEST_F(Multicast, theExitAnnouncementGoesOutWhileTheServerIsStoppedOrDiscoveryIsHidden) {
    stopServer();
    world.registry()->setDiscoverable(false);
    test::waitFor(world.settings()->setMulticastScan(false));
    // The ordinary announcement is sent first to show that these settings really hold it back,
    // before the exit goes out under the same ones.
    announce({});
    EXPECT_TRUE(network.sent.empty());
    test::waitFor(service->announceExit());
    ASSERT_EQ(network.sent.size(), 2u);
    // The word exit takes the place of the port, as there is no longer an endpoint to name.
    EXPECT_EQ(network.sent[0].payload, "V10|" + world.fingerprint().toUtf8() + "|exit");
    EXPECT_EQ(world.logLines().last(),
              QStringLiteral("[UDP] Exit announcement to 224.0.0.192:41287 via eth0, wlan0"));
}

TEST_F(Multicast, withoutAUsableInterfaceOneDatagramPerCopyTakesTheDefaultRoute) {
    *world.interfaces->list = {fakeInterface(QStringLiteral("lo"), {ip("127.0.0.1")})};
    announce({});
    ASSERT_EQ(network.sent.size(), 1u);
    // A null address means that no interface was chosen and the system's routing decides.
    EXPECT_TRUE(network.sent[0].via.isNull());
    EXPECT_EQ(world.logLines().last(),
              QStringLiteral("[UDP] Announcement to 224.0.0.192:41287; TCP endpoint %1 via default route")
                  .arg(serverPort));
}

TEST_F(Multicast, aShortSendCountsForNothingAndNothingSentSaysNoInterface) {
    network.shortInterfaces = {QStringLiteral("192.168.1.2"), QStringLiteral("10.0.0.7"), QString()};
    announce({});
    // Two sends over the interfaces, then one over the default route because neither of them
    // counted. The last was short as well, so the line can name no interface.
    EXPECT_EQ(network.sent.size(), 3u);
    EXPECT_TRUE(world.logLines().last().endsWith(QStringLiteral(" via no interface")));
}

TEST_F(Multicast, anInvalidGroupFailsTheAnnouncementAndClosesItsSocket) {
    // The group comes from the settings as free text, so a bad value shows up when it is used. The
    // announcement then fails before anything is sent, and the socket it opened must still be
    // closed.
    test::waitFor(world.settings()->setMulticastGroup(QStringLiteral("not-a-group")));
    announce({});
    EXPECT_TRUE(network.sent.empty());
    EXPECT_TRUE(world.logLines().last().startsWith(QStringLiteral("[UDP] Announcement failed: ")));
    EXPECT_EQ(network.socketsClosed, 1);
}

TEST_F(Multicast, nothingIsAnnouncedWhileTheServerIsStoppedOrDiscoveryIsHidden) {
    // The two conditions are tried one at a time: first discoverable without a server, then with
    // the server running again but hidden. Force gets past neither, and the background call is
    // held back as well.
    stopServer();
    announce({.force = true});
    world.startServer();
    world.registry()->setDiscoverable(false);
    announce({.force = true});
    service->announceInBackground(true);
    EXPECT_TRUE(network.sent.empty());
}

struct InterfaceCase {
    const char* label;
    MulticastInterface interface;
    bool used;
};

class MulticastInterfaceFilter : public ::testing::TestWithParam<InterfaceCase> {};

// The filter is a plain function over a list, so it needs no world; a list of one shows whether
// that interface stays.
TEST_P(MulticastInterfaceFilter, keepsOnlyInterfacesThatCanCarryAnnouncements) {
    const QList<MulticastInterface> usable = usableMulticastInterfaces({GetParam().interface});
    EXPECT_EQ(usable.size(), GetParam().used ? 1 : 0);
}

// An interface is kept when it is up, can do multicast and has an IPv4 address that is neither
// loopback nor link-local. Names such as awdl0 and llw0 are refused even with a good address, in
// upper case too. The two optional arguments of fakeInterface stand for being up and for
// multicast.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, MulticastInterfaceFilter,
    ::testing::Values(
        InterfaceCase{"ethernet", fakeInterface(QStringLiteral("eth0"), {ip("192.168.1.2")}), true},
        InterfaceCase{"awdl", fakeInterface(QStringLiteral("awdl0"), {ip("192.168.1.2")}), false},
        InterfaceCase{"llw", fakeInterface(QStringLiteral("llw0"), {ip("192.168.1.2")}), false},
        InterfaceCase{"awdlUpperCase", fakeInterface(QStringLiteral("AWDL1"), {ip("192.168.1.2")}), false},
        InterfaceCase{"ipv6Only", fakeInterface(QStringLiteral("eth1"), {ip("fe80::1")}), false},
        InterfaceCase{"loopbackOnly", fakeInterface(QStringLiteral("lo"), {ip("127.0.0.1")}), false},
        InterfaceCase{"linkLocalOnly", fakeInterface(QStringLiteral("eth2"), {ip("169.254.7.7")}), false},
        InterfaceCase{"down", fakeInterface(QStringLiteral("eth3"), {ip("10.0.0.2")}, false), false},
        InterfaceCase{"noMulticast", fakeInterface(QStringLiteral("tun0"), {ip("10.8.0.2")}, true, false),
                      false},
        InterfaceCase{"noAddress", fakeInterface(QStringLiteral("eth4"), {}), false}),
    [](const ::testing::TestParamInfo<InterfaceCase>& info) { return info.param.label; });

TEST(MulticastInterfaces, aLinkLocalAddressIsLeftOutAndTheNextOneIsSentFrom) {
    const QList<MulticastInterface> usable = usableMulticastInterfaces(
        {fakeInterface(QStringLiteral("eth0"), {ip("169.254.1.1"), ip("127.0.0.1"), ip("10.0.0.9")})});
    ASSERT_EQ(usable.size(), 1);
    EXPECT_EQ(usable[0].firstUsableIpv4(), ip("10.0.0.9"));
    EXPECT_EQ(usable[0].addresses.size(), 1);
}

TEST_F(Multicast, theInterfaceListIsKeptFiveSecondsAndDroppedByTheSettings) {
    // A shared pointer to the counter, so the value read below follows each new listing.
    const std::shared_ptr<int> listings = world.interfaces->listings;
    service->multicastInterfaces();
    // At 4999 ms the kept list still serves; at 5000 ms it is too old and is read again.
    // Invalidating drops it at once, without any time passing.
    clock.advance(4999ms);
    service->multicastInterfaces();
    EXPECT_EQ(*listings, 1);
    clock.advance(1ms);
    service->multicastInterfaces();
    EXPECT_EQ(*listings, 2);
    service->invalidateInterfaces();
    service->multicastInterfaces();
    EXPECT_EQ(*listings, 3);
}

// One datagram with the exact log it must leave and whether its sender is introduced to. An empty
// log means it is ignored without a word.
struct DatagramCase {
    const char* label;
    QByteArray datagram;
    QStringList log;
    bool introduced;
};

class MulticastDatagram : public Multicast, public ::testing::WithParamInterface<DatagramCase> {};

TEST_P(MulticastDatagram, isAcceptedOrIgnoredByItsFields) {
    QByteArray datagram = GetParam().datagram;
    // The own fingerprint exists only once the world is built, so the table carries markers. The
    // replacement respects case, which keeps the upper-case marker apart from the lower-case one.
    datagram.replace("<own>", world.fingerprint().toUtf8());
    datagram.replace("<OWN>", world.fingerprint().toUpper().toUtf8());
    datagram.replace("<other>", other.toUtf8());
    test::waitFor(service->handleDatagram(datagram, QStringLiteral("192.168.1.9")));
    EXPECT_EQ(world.logLines(), GetParam().log);
    EXPECT_EQ(!world.probes->hellos.empty(), GetParam().introduced);
}

// The first field must be a V version, of which a later one is accepted, and fields after the
// third are ignored. A port must lie between 1 and 65535, so 0 and 65536 are logged as invalid.
// The own fingerprint is compared with its case, unlike in the DNS-SD tests, so its upper-case
// form counts as another device.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, MulticastDatagram,
    ::testing::Values(
        DatagramCase{"valid",
                     "V10|<other>|41287",
                     {QStringLiteral("[UDP] Announcement from 192.168.1.9; TCP endpoint 192.168.1.9:41287")},
                     true},
        DatagramCase{"laterVersion",
                     "V11|<other>|41287",
                     {QStringLiteral("[UDP] Announcement from 192.168.1.9; TCP endpoint 192.168.1.9:41287")},
                     true},
        DatagramCase{"extraFields",
                     "V10|<other>|41287|extra",
                     {QStringLiteral("[UDP] Announcement from 192.168.1.9; TCP endpoint 192.168.1.9:41287")},
                     true},
        DatagramCase{"own", "V10|<own>|41287", {}, false},
        DatagramCase{"ownInUpperCaseIsAnother",
                     "V10|<OWN>|41287",
                     {QStringLiteral("[UDP] Announcement from 192.168.1.9; TCP endpoint 192.168.1.9:41287")},
                     true},
        DatagramCase{"twoFields", "V10|<other>", {}, false},
        DatagramCase{"notV", "W10|<other>|41287", {}, false},
        DatagramCase{"portZero",
                     "V10|<other>|0",
                     {QStringLiteral("[UDP] Announcement from 192.168.1.9 with invalid TCP port 0")},
                     false},
        DatagramCase{"portTooHigh",
                     "V10|<other>|65536",
                     {QStringLiteral("[UDP] Announcement from 192.168.1.9 with invalid TCP port 65536")},
                     false},
        DatagramCase{"portText",
                     "V10|<other>|http",
                     {QStringLiteral("[UDP] Announcement from 192.168.1.9 with invalid TCP port http")},
                     false},
        DatagramCase{"notUtf8",
                     "V10|\xff\xfe|41287",
                     {QStringLiteral("[UDP] Announcement is not valid UTF-8")},
                     false},
        DatagramCase{"exitOfUnknownDevice", "V10|<other>|exit", {}, false}),
    [](const ::testing::TestParamInfo<DatagramCase>& info) { return info.param.label; });

TEST_F(Multicast, aValidAnnouncementMarksPresenceAndIntroducesTheSenderWithItsFingerprint) {
    // The address comes from the sender of the datagram and the port from its payload; together
    // they form the endpoint to introduce to.
    test::waitFor(service->handleDatagram("V10|" + other.toUtf8() + "|5000", QStringLiteral("10.0.0.8")));
    const std::optional<DevicePresence> presence = world.registry()->presenceOf(other);
    ASSERT_TRUE(presence);
    // The fake clock does not move in this test, so the recorded time must equal the present one
    // exactly.
    EXPECT_EQ(presence->lastUdpPresence, clock.monotonicNow());
    const std::vector<FakeProbes::HelloCall>& hellos = world.probes->hellos;
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(hellos[0].ip, QStringLiteral("10.0.0.8"));
    EXPECT_EQ(hellos[0].port, 5000);
    EXPECT_EQ(hellos[0].expectedFingerprint, other);
}

TEST_F(Multicast, anExitAnnouncementRemovesTheSendersDevice) {
    // The device has to be known first: an exit from an unknown fingerprint leaves no line, as the
    // table above shows.
    know(otherAt(QStringLiteral("10.0.0.8")));
    test::waitFor(service->handleDatagram("V10|" + other.toUtf8() + "|exit", QStringLiteral("10.0.0.8")));
    EXPECT_FALSE(world.registry()->isKnownIp(QStringLiteral("10.0.0.8")));
    EXPECT_EQ(world.logLines(), QStringList{QStringLiteral("[UDP] Exit announcement from 10.0.0.8")});
}

TEST_F(Multicast, datagramsAreIgnoredWhileTheServerIsStopped) {
    stopServer();
    // A well-formed announcement that would be logged and introduced if the server ran, so the
    // stopped server alone explains the silence.
    test::waitFor(service->handleDatagram("V10|" + other.toUtf8() + "|5000", QStringLiteral("10.0.0.8")));
    EXPECT_TRUE(world.logLines().isEmpty());
    EXPECT_TRUE(world.probes->hellos.empty());
}

TEST_F(Multicast, theListenerJoinsOnEveryInterfaceAndARestartSaysSo) {
    test::waitFor(service->restartListener());
    EXPECT_TRUE(service->isListening());
    // The listener binds to the multicast port from the settings, not to the port of the server.
    EXPECT_EQ(network.listenerPorts, std::vector<quint16>{41287});
    EXPECT_EQ(network.joined, (QStringList{QStringLiteral("eth0"), QStringLiteral("wlan0")}));
    test::waitFor(world.settings()->setMulticastPort(53317));
    test::waitFor(service->restartListener());
    // The first call had no listener to replace and says Starting; the second replaces a running
    // one and says Restarting. The new port is read at the restart, not when the setting changes.
    EXPECT_EQ(world.logLines(),
              (QStringList{QStringLiteral("[UDP] Starting multicast listener on 41287 via eth0, wlan0"),
                           QStringLiteral("[UDP] Restarting multicast listener on 53317 via eth0, wlan0")}));
    // The result tells whether there was a listener to close: true the first time, false once it
    // is gone.
    EXPECT_TRUE(test::waitFor(service->shutdownListener()));
    EXPECT_FALSE(service->isListening());
    EXPECT_FALSE(test::waitFor(service->shutdownListener()));
}

TEST_F(Multicast, aListenerThatJoinedNoInterfaceStaysBoundAndOneThatCannotBindIsOnlyWarnedAbout) {
    // Failed joins do not undo the bind. The listener stays up without a group, which is told by a
    // warning for each interface, one for the whole, and the words "no interface" in the log.
    network.failingJoins = {QStringLiteral("eth0"), QStringLiteral("wlan0")};
    WarningLog warnings(QStringLiteral("Multicast"));
    test::waitFor(service->restartListener());
    EXPECT_TRUE(service->isListening());
    EXPECT_EQ(world.logLines().last(),
              QStringLiteral("[UDP] Starting multicast listener on 41287 via no interface"));
    EXPECT_EQ(warnings.messages,
              (QStringList{QStringLiteral("Failed to join multicast on eth0"),
                           QStringLiteral("Failed to join multicast on wlan0"),
                           QStringLiteral("No network interfaces joined multicast group 224.0.0.192")}));

    // The restart closes the old listener before it binds the new one, so a failed bind leaves
    // none at all.
    network.failListenerBind = true;
    world.clearLog();
    test::waitFor(service->restartListener());
    EXPECT_FALSE(service->isListening());
    EXPECT_TRUE(world.logLines().isEmpty());
    EXPECT_EQ(warnings.messages.last(), QStringLiteral("Failed to bind socket"));
}

TEST_F(Multicast, readsEveryWaitingDatagramOfTheListener) {
    know(otherAt(QStringLiteral("10.0.0.9")));
    test::waitFor(service->restartListener());
    FakeSocketFactory& sockets = *world.sockets;
    ASSERT_TRUE(sockets.lastListener);
    sockets.lastListener->pending = {{"V10|" + other.toUtf8() + "|5000", ip("10.0.0.8")},
                                     {"V10|" + other.toUtf8() + "|exit", ip("10.0.0.9")}};
    emit sockets.lastListener->readyRead();
    EXPECT_EQ(world.probes->hellos.size(), 1u);
    EXPECT_FALSE(world.registry()->isKnownIp(QStringLiteral("10.0.0.9")));
    // An error of the running listener is logged and nothing more; it stays open and is not
    // restarted.
    emit sockets.lastListener->failed(QStringLiteral("Network down"));
    EXPECT_EQ(world.logLines().last(), QStringLiteral("[UDP] Listener failed: Network down"));
    EXPECT_TRUE(service->isListening());
}

TEST_F(Multicast, listenerOperationsRunOneAfterAnother) {
    std::vector<int> order;
    // As in the other tests that overlap coroutines, the state is passed as parameters, which live
    // in the coroutine frame, and not captured by the temporary lambda.
    runGuarded(
        [](MulticastService* s, std::vector<int>* o) -> QCoro::Task<> {
            co_await s->restartListener();
            o->push_back(1);
        }(service.get(), &order),
        [](std::exception_ptr) {});
    runGuarded(
        [](MulticastService* s, std::vector<int>* o) -> QCoro::Task<> {
            co_await s->shutdownListener();
            o->push_back(2);
        }(service.get(), &order),
        [](std::exception_ptr) {});
    // Lets steps that were queued for the event loop run before the order is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The final state confirms the order too: a shutdown that overtook the restart would have
    // found nothing to close and left the new listener running.
    EXPECT_FALSE(service->isListening());
}

TEST_F(Multicast, theSettingsStartTheListenerRefreshAndAnnounceOrStopIt) {
    // The forced refresh probes every known device at once.
    know(otherAt(QStringLiteral("10.0.0.8")));
    EXPECT_TRUE(test::waitFor(service->applyMulticastSettings()));
    EXPECT_TRUE(service->isListening());
    EXPECT_EQ(world.probes->infoCalls, QStringList{QStringLiteral("10.0.0.8")});
    // One announcement over two interfaces, sent at once although the test advances no clock.
    EXPECT_EQ(network.sent.size(), 2u);

    // The device is recorded again so that a refresh would have something to probe; without it the
    // unchanged count below would prove nothing.
    know(otherAt(QStringLiteral("10.0.0.8")));
    stopServer();
    // The listener setting is still on, so the result stays true even though the server is
    // stopped; what falls away is the refresh.
    EXPECT_TRUE(test::waitFor(service->applyMulticastSettings()));
    EXPECT_EQ(world.probes->infoCalls.size(), 1) << "no refresh without the server";

    test::waitFor(world.settings()->setMulticastScan(false));
    // With scanning switched off the call closes the listener and returns false.
    EXPECT_FALSE(test::waitFor(service->applyMulticastSettings()));
    EXPECT_FALSE(service->isListening());
}

TEST(AnnouncementPayload, buildsAndReadsTheThreeFields) {
    EXPECT_EQ(buildAnnouncementPayload(QStringLiteral("ab"), 41287), QByteArray("V10|ab|41287"));
    // A missing port is what turns the payload into an exit announcement.
    EXPECT_EQ(buildAnnouncementPayload(QStringLiteral("ab"), std::nullopt), QByteArray("V10|ab|exit"));
    // The fourth field is dropped on reading, so the result equals the three fields alone.
    const std::optional<AnnouncementFields> fields = parseAnnouncement("V10|ab|exit|more");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields,
              (AnnouncementFields{QStringLiteral("V10"), QStringLiteral("ab"), QStringLiteral("exit")}));
    EXPECT_TRUE(fields->isExit());
}

} // namespace

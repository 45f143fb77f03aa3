/*
 * Checks how rtnetlink datagrams are decoded into address and link events, then follows real
 * kernel notifications through to a published network state. The decoding tests need no socket:
 * MessageBuilder assembles the bytes and the parser's result is compared. The watcher test starts
 * its own program again under unshare, and an environment variable tells the child to do the
 * actual work. There the ip tool changes addresses, the event loop delivers the notifications in
 * real time, and a fake clock alone moves the debounce.
 */
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/RtnetlinkEvent.h"
#include "core/netstate/RtnetlinkWatcher.h"
#include "core/netstate/SystemNetworkAddressSource.h"
#include "network/tls/PinnedTestSupport.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstring>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace {

// Routing messages laid out as the kernel sends them: header, family record, attributes, each
// padded to four bytes.
class MessageBuilder {
public:
    MessageBuilder& address(int type, unsigned char family, int index) {
        ifaddrmsg body{};
        body.ifa_family = family;
        body.ifa_prefixlen = 24;
        body.ifa_index = static_cast<unsigned>(index);
        QByteArray payload(reinterpret_cast<const char*>(&body), sizeof(body));
        // The explicit length is needed because the literal contains zero bytes, where a plain
        // string conversion would stop.
        appendAttribute(payload, IFA_ADDRESS, QByteArray("\x0a\x00\x00\x05", 4));
        return message(type, payload);
    }

    // The wireless flag adds one attribute and changes nothing else, so a pair of these messages
    // differs in that point alone.
    MessageBuilder& link(int type, int index, bool wireless) {
        ifinfomsg body{};
        body.ifi_family = AF_UNSPEC;
        body.ifi_index = index;
        QByteArray payload(reinterpret_cast<const char*>(&body), sizeof(body));
        appendAttribute(payload, IFLA_IFNAME, QByteArray("wlan0\0", 6));
        if (wireless)
            appendAttribute(payload, IFLA_WIRELESS, QByteArray(8, '\0'));
        return message(type, payload);
    }

    // Appends one message to the datagram and returns the builder, so calls chain in the order the
    // parser will meet them. The length field covers header and payload but not the padding: a
    // 3-byte payload gives a length of 19 in 20 appended bytes.
    MessageBuilder& message(int type, const QByteArray& payload) {
        nlmsghdr header{};
        header.nlmsg_len = static_cast<unsigned>(NLMSG_HDRLEN + payload.size());
        header.nlmsg_type = static_cast<unsigned short>(type);
        QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof(header));
        bytes += payload;
        pad(bytes);
        data_ += bytes;
        return *this;
    }

    QByteArray bytes() const { return data_; }

private:
    // Pads by the size of the whole buffer, which works because each buffer begins on a four-byte
    // boundary.
    static void pad(QByteArray& bytes) {
        while (bytes.size() % 4 != 0)
            bytes.append('\0');
    }

    static void appendAttribute(QByteArray& payload, unsigned short type, const QByteArray& value) {
        rtattr attribute{};
        // The attribute length leaves out the padding as well. The 6-byte interface name gives 10,
        // and the payload then grows from 26 to 28 bytes.
        attribute.rta_len = static_cast<unsigned short>(RTA_LENGTH(value.size()));
        attribute.rta_type = type;
        payload += QByteArray(reinterpret_cast<const char*>(&attribute), sizeof(attribute));
        payload += value;
        pad(payload);
    }

    QByteArray data_;
};

using Kind = RtnetlinkEvent::Kind;

TEST(RtnetlinkMessages, readsIpv4AddressAndLinkChangesFromOneDatagram) {
    const QByteArray datagram = MessageBuilder()
                                    .address(RTM_NEWADDR, AF_INET, 2)
                                    .address(RTM_NEWADDR, AF_INET6, 2)
                                    .address(RTM_DELADDR, AF_INET, 3)
                                    .link(RTM_NEWLINK, 4, false)
                                    .link(RTM_NEWLINK, 4, true)
                                    .link(RTM_DELLINK, 5, false)
                                    .message(RTM_NEWROUTE, QByteArray(12, '\0'))
                                    .bytes();
    // Seven messages give four events, in datagram order. The IPv6 address and the route leave
    // none, and the two new-link messages for index 4 give a single one.
    const std::vector<RtnetlinkEvent> expected{{Kind::Ipv4AddressAdded, 2},
                                               {Kind::Ipv4AddressRemoved, 3},
                                               {Kind::LinkChanged, 4},
                                               {Kind::LinkRemoved, 5}};
    EXPECT_EQ(parseRtnetlinkMessages(datagram), expected);
}

TEST(RtnetlinkMessages, malformedInputEndsTheReadingSafely) {
    const QByteArray good = MessageBuilder().address(RTM_NEWADDR, AF_INET, 2).bytes();

    // A length running past the end of the datagram.
    QByteArray overlong = good + MessageBuilder().address(RTM_DELADDR, AF_INET, 3).bytes();
    nlmsghdr header{};
    // Copied out and back rather than cast in place, so nothing depends on how the bytes are
    // aligned. Only the length changes.
    std::memcpy(&header, overlong.constData() + good.size(), sizeof(header));
    header.nlmsg_len = 4096;
    std::memcpy(overlong.data() + good.size(), &header, sizeof(header));
    // The bad second message does not cost the first one its event.
    EXPECT_EQ(parseRtnetlinkMessages(overlong), (std::vector<RtnetlinkEvent>{{Kind::Ipv4AddressAdded, 2}}));

    // A length shorter than a header, and a body shorter than its record.
    header = nlmsghdr{};
    // Less than the 16 bytes of the header itself, although the header is fully present.
    header.nlmsg_len = 4;
    header.nlmsg_type = RTM_NEWADDR;
    EXPECT_TRUE(
        parseRtnetlinkMessages(QByteArray(reinterpret_cast<const char*>(&header), sizeof(header))).empty());
    // Here the header is consistent, but 3 bytes cannot hold the 8-byte address record.
    EXPECT_TRUE(
        parseRtnetlinkMessages(MessageBuilder().message(RTM_NEWADDR, QByteArray(3, '\0')).bytes()).empty());

    // Truncated anywhere, the reading never goes past the bytes it was given.
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        EXPECT_TRUE(parseRtnetlinkMessages(good.left(cut)).empty()) << cut;

    // The end of a multi-part dump stops the reading.
    const QByteArray afterDone =
        MessageBuilder().message(NLMSG_DONE, QByteArray(4, '\0')).address(RTM_NEWADDR, AF_INET, 2).bytes();
    EXPECT_TRUE(parseRtnetlinkMessages(afterDone).empty());
}

// The real socket: the test runs itself again inside a network namespace of its own (an unprivileged
// user namespace), where it may change addresses without touching the computer's network.
constexpr const char* namespaceChildVariable = "VISTRELA_RTNETLINK_NAMESPACE_CHILD";

// Blocks until the tool ends. A tool that cannot start or crashes gives a negative result, which
// counts as failure too.
bool runIp(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
}

// The child's part of the watcher test. It returns void because the ASSERT macros leave the
// function with a bare return.
void runInsideTheNamespace() {
    auto clock = std::make_shared<FakeClock>();
    RtnetlinkWatcher* watcher = nullptr;
    // The factory keeps a raw pointer to the watcher and passes ownership to the notifier, so the
    // pointer is good only while the notifier lives.
    NetworkStateNotifier notifier(std::make_shared<SystemNetworkAddressSource>(), clock, [&watcher] {
        auto made = std::make_unique<RtnetlinkWatcher>();
        watcher = made.get();
        return made;
    });
    int published = 0;
    QObject::connect(&notifier, &Notifier::changed, [&] { ++published; });

    notifier.dispatch(RefreshNetworkStateAction{});
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(watcher->isOpen());
    // A new network namespace has only a loopback interface that is down, so there are no
    // addresses yet.
    EXPECT_EQ(notifier.state(), (NetworkState{{}, true}));
    EXPECT_EQ(published, 1);

    int changes = 0;
    QObject::connect(watcher, &ConnectivityWatcher::changed, [&] { ++changes; });
    ASSERT_TRUE(runIp({"link", "set", "lo", "up"}));
    ASSERT_TRUE(runIp({"addr", "add", "10.77.0.1/24", "dev", "lo"}));
    ASSERT_TRUE(runIp({"addr", "add", "192.168.77.5/24", "dev", "lo"}));
    // Waiting for the signal alone is not enough: the notifier must also have armed its timer, or
    // advancing the clock would have nothing to fire.
    ASSERT_TRUE(pumpUntil([&] { return changes > 0 && clock->activeTimerCount() > 0; }, 10000));
    // Let every notification of the burst arrive before the debounce is stepped past.
    pumpFor(100);
    EXPECT_EQ(notifier.state().localIps, QStringList{}) << "no refresh before the debounce elapses";

    clock->advance(NetworkStateNotifier::connectivityDebounce);
    // The address added last comes first, so the list does not follow the order of adding.
    EXPECT_EQ(notifier.state().localIps, (QStringList{"192.168.77.5", "10.77.0.1"}));
    // Three ip commands lead to one publication, because the debounce gathers the burst.
    EXPECT_EQ(published, 2);

    // Reset so that the next wait can only be satisfied by the deletion.
    changes = 0;
    ASSERT_TRUE(runIp({"addr", "del", "192.168.77.5/24", "dev", "lo"}));
    ASSERT_TRUE(pumpUntil([&] { return changes > 0; }, 10000));
    pumpFor(100);
    clock->advance(NetworkStateNotifier::connectivityDebounce);
    EXPECT_EQ(notifier.state().localIps, QStringList{"10.77.0.1"});
    EXPECT_EQ(published, 3);
}

TEST(RtnetlinkWatcher, reportsRealAddressChangesInANamespaceOfItsOwn) {
    // The same test plays both roles. Without this branch the child would start a child of its
    // own, and so on.
    if (qEnvironmentVariableIsSet(namespaceChildVariable)) {
        runInsideTheNamespace();
        return;
    }
    // Probes with a command that does nothing. The -r flag maps the user to root inside the
    // namespace, which allows the address changes, and -n gives it a separate network. A missing
    // unshare tool also leads to the skip.
    if (QProcess::execute(QStringLiteral("unshare"), {"-rn", "true"}) != 0)
        GTEST_SKIP() << "unprivileged network namespaces are not available here";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(namespaceChildVariable), QStringLiteral("1"));
    // The child runs this one case, whichever shard of the suite its parent runs.
    for (const char* shardVariable :
         {"GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_BRIEF"})
        environment.remove(QString::fromLatin1(shardVariable));
    child.setProcessEnvironment(environment);
    // Puts error output in the same stream, so the failure messages below show everything the
    // child printed.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {"-rn", QCoreApplication::applicationFilePath(),
                 "--gtest_filter=RtnetlinkWatcher.reportsRealAddressChangesInANamespaceOfItsOwn"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not proof enough: a child that skipped the case or matched no test would also
    // return it.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace

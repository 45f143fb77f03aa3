/*
 * Checks how the device's own IPv4 addresses are found, filtered, ordered and published. The table
 * tests cover the pure functions: which texts are private dotted quads and in which order
 * addresses are ranked. The notifier tests run the whole path, from a fake address source through
 * filter and ordering to the state, the changed signal and the log lines. A fake watcher and a
 * fake clock drive the delayed refresh after connectivity changes, so no test waits in real time.
 */
#include "core/logging/LogHub.h"
#include "core/netstate/Ipv4Text.h"
#include "core/netstate/LocalAddressOrder.h"
#include "core/netstate/NetworkStateJson.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

namespace {

// ---- isPrivateIpv4 and the dotted-quad parser

struct PrivateCase {
    // Becomes part of the registered test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* text;
    bool isPrivate;
};

// Printed by its name, so the registered test names stay the same from build to build.
void PrintTo(const PrivateCase& c, std::ostream* out) {
    *out << c.name;
}

class PrivateIpv4Table : public ::testing::TestWithParam<PrivateCase> {};

TEST_P(PrivateIpv4Table, acceptsOnlyPrivateDottedQuads) {
    EXPECT_EQ(isPrivateIpv4(QString::fromLatin1(GetParam().text)), GetParam().isPrivate) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, PrivateIpv4Table,
    ::testing::Values(
        PrivateCase{"ten_low", "10.0.0.0", true}, PrivateCase{"ten_high", "10.255.255.255", true},
        PrivateCase{"below_ten", "9.255.255.255", false}, PrivateCase{"above_ten", "11.0.0.1", false},
        PrivateCase{"b172_15", "172.15.0.1", false}, PrivateCase{"b172_16", "172.16.0.1", true},
        PrivateCase{"b172_31_top", "172.31.255.255", true}, PrivateCase{"b172_32", "172.32.0.1", false},
        PrivateCase{"c192_168", "192.168.1.2", true}, PrivateCase{"c192_169", "192.169.0.1", false},
        PrivateCase{"loopback", "127.0.0.1", false}, PrivateCase{"link_local", "169.254.1.1", false},
        PrivateCase{"public", "8.8.8.8", false}, PrivateCase{"short_form", "10.1", false},
        PrivateCase{"mapped_ipv6", "::ffff:192.168.1.2", false}, PrivateCase{"ipv6", "fd00::1", false},
        PrivateCase{"octet_over_255", "10.0.0.256", false}, PrivateCase{"leading_zero", "10.0.0.01", false},
        PrivateCase{"five_parts", "10.0.0.1.5", false}, PrivateCase{"trailing_dot", "10.0.0.1.", false},
        PrivateCase{"blank", " 10.0.0.1", false}, PrivateCase{"sign", "10.+1.0.1", false},
        PrivateCase{"empty", "", false}, PrivateCase{"four_digits", "10.0.0.0001", false},
        PrivateCase{"hex", "0xa.0.0.1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first part lands in the highest byte: 192, 168, 0, 1 are c0, a8, 00, 01. Zero is a valid
// result, the one for 0.0.0.0.
TEST(DottedQuad, readsTheFourBytes) {
    EXPECT_EQ(parseDottedQuad(u"192.168.0.1"), 0xc0a80001u);
    EXPECT_EQ(parseDottedQuad(u"0.0.0.0"), 0u);
    EXPECT_EQ(parseDottedQuad(u"255.255.255.255"), 0xffffffffu);
}

// ---- orderLocalAddresses

struct OrderCase {
    const char* name;
    QStringList addresses;
    // The address to rank first, if there is one. It need not occur in the address list.
    std::optional<QString> preferred;
    QStringList expected;
};

// gtest would otherwise print the raw bytes of the case, pointers included.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class LocalAddressOrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LocalAddressOrderTable, ranksPreferredThenOthersThenDotOne) {
    EXPECT_EQ(orderLocalAddresses(GetParam().addresses, GetParam().preferred), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAddressOrderTable,
    ::testing::Values(OrderCase{"wifi_first_then_others_then_dot_one",
                                {"10.0.0.1", "192.168.1.20", "172.20.0.5"},
                                "192.168.1.20",
                                {"192.168.1.20", "172.20.0.5", "10.0.0.1"}},
                      OrderCase{"preferred_ending_dot_one_loses_its_preference",
                                {"10.1.2.3"},
                                "192.168.0.1",
                                {"10.1.2.3", "192.168.0.1"}},
                      OrderCase{"dot_eleven_is_not_dot_one",
                                {"10.0.0.1", "10.0.0.11"},
                                std::nullopt,
                                {"10.0.0.11", "10.0.0.1"}},
                      OrderCase{"empty_list_gives_the_preferred_alone", {}, "192.168.1.1", {"192.168.1.1"}},
                      OrderCase{"empty_list_without_preference", {}, std::nullopt, {}},
                      OrderCase{"duplicates_dropped_with_a_preference",
                                {"10.0.0.5", "192.168.1.20", "10.0.0.5"},
                                "192.168.1.20",
                                {"192.168.1.20", "10.0.0.5"}},
                      OrderCase{"duplicates_kept_without_a_preference",
                                {"10.0.0.5", "10.0.0.1", "10.0.0.5"},
                                std::nullopt,
                                {"10.0.0.5", "10.0.0.5", "10.0.0.1"}},
                      OrderCase{"stable_among_equals",
                                {"172.17.0.1", "10.0.0.7", "192.168.5.1", "10.0.0.3"},
                                std::nullopt,
                                {"10.0.0.7", "10.0.0.3", "172.17.0.1", "192.168.5.1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the notifier

class FakeAddressSource : public NetworkAddressSource {
public:
    std::optional<QString> wifi;
    std::vector<InterfaceAddress> interfaces;
    // The two switches make one query throw while the other still answers, so each failure can be
    // tested alone.
    bool failWifi = false;
    bool failInterfaces = false;
    // Counts interface listings only, which is one per refresh; the tests use it to see whether a
    // refresh ran.
    int reads = 0;

    std::optional<QString> wifiIp() override {
        if (failWifi)
            throw std::runtime_error("no wifi service");
        return wifi;
    }
    std::vector<InterfaceAddress> listInterfaceAddresses() override {
        // Counted before the possible throw, so a failed listing counts too.
        ++reads;
        if (failInterfaces)
            throw std::runtime_error("enumeration failed");
        return interfaces;
    }

    // Replaces the earlier addresses; all are put on one interface, as the tests using this look
    // only at address and order.
    void setAddresses(std::initializer_list<const char*> addresses) {
        interfaces.clear();
        for (const char* address : addresses)
            interfaces.push_back(
                InterfaceAddress{QStringLiteral("eth0"), QString::fromLatin1(address), false});
    }
};

// Stands in for the system's connectivity signal; a test calls fire() to report a change.
class FakeWatcher : public ConnectivityWatcher {
public:
    void fire() { emit changed(); }
};

class NetworkStateNotifierTest : public ::testing::Test {
protected:
    // The body runs after all members are initialised, including those declared further down, so
    // the notifier can be connected here.
    NetworkStateNotifierTest() {
        QObject::connect(&notifier, &Notifier::changed, [this] { ++published; });
        logHandle = LogHub::root().listen([this](const LogRecord& record) {
            // The hub passes on records of other loggers as well; the tests count records, so only
            // this one is kept.
            if (record.loggerName == QStringLiteral("NetworkInfo"))
                records.push_back(record);
        });
    }
    // The listener captures this fixture and the hub lives on, so it must be removed before the
    // fixture is gone.
    ~NetworkStateNotifierTest() override { LogHub::root().unlisten(logHandle); }

    std::shared_ptr<FakeAddressSource> source = std::make_shared<FakeAddressSource>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Not owned. It is set when the factory below runs and is valid only as long as the notifier
    // keeps that watcher.
    FakeWatcher* watcher = nullptr;
    int watchersMade = 0;
    // Declared after source, clock, watcher and watchersMade because its initialiser copies the
    // first two and its factory writes to the others.
    NetworkStateNotifier notifier{source, clock, [this] {
                                      ++watchersMade;
                                      auto made = std::make_unique<FakeWatcher>();
                                      // The plain pointer is taken before ownership passes to the
                                      // caller.
                                      watcher = made.get();
                                      return made;
                                  }};
    int published = 0;
    std::vector<LogRecord> records;
    int logHandle = 0;
};

TEST_F(NetworkStateNotifierTest, publishesOnlyRealChangesOrderIncluded) {
    EXPECT_EQ(notifier.state(), NetworkState{});
    source->setAddresses({"10.0.0.5", "192.168.1.7"});
    notifier.refresh();
    EXPECT_EQ(notifier.state(), (NetworkState{{"10.0.0.5", "192.168.1.7"}, true}));
    EXPECT_EQ(published, 1);

    // The same reading again leaves the state equal, so nothing is published.
    notifier.refresh();
    EXPECT_EQ(published, 1);

    // Both addresses have equal rank, so the source's order reaches the state, and a new order
    // alone counts as a change.
    source->setAddresses({"192.168.1.7", "10.0.0.5"});
    notifier.refresh();
    EXPECT_EQ(notifier.state().localIps, (QStringList{"192.168.1.7", "10.0.0.5"}));
    EXPECT_EQ(published, 2);
}

// The list stays empty, but initialized turns true. That is a change of state, and it lets a
// reader tell "no addresses" from "not read yet".
TEST_F(NetworkStateNotifierTest, anEmptyFirstReadingStillPublishesInitialized) {
    notifier.refresh();
    EXPECT_EQ(notifier.state(), (NetworkState{{}, true}));
    EXPECT_EQ(published, 1);
}

TEST_F(NetworkStateNotifierTest, keepsPrivateIpv4OnlyAndLogsTheState) {
    source->wifi = QStringLiteral("192.168.1.20");
    source->interfaces = {{"lo", "127.0.0.1", false},       {"eth0", "10.0.0.1", false},
                          {"wlan0", "192.168.1.20", true},  {"wlan0", "fe80::1%wlan0", true},
                          {"docker0", "172.20.0.5", false}, {"ppp0", "8.8.4.4", false}};
    notifier.refresh();
    const QStringList expected{"192.168.1.20", "172.20.0.5", "10.0.0.1"};
    EXPECT_EQ(notifier.state().localIps, expected);
    EXPECT_EQ(notifier.sweepAddresses(), expected);
    // One refresh writes one line, naming the list twice.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::Info);
    EXPECT_EQ(
        records[0].message,
        QStringLiteral("Network state: [192.168.1.20, 172.20.0.5, 10.0.0.1], legacy scan: [192.168.1.20, "
                       "172.20.0.5, 10.0.0.1]"));
}

// Being the Wi-Fi address does not exempt it from the private-range filter.
TEST_F(NetworkStateNotifierTest, aPublicWifiAddressIsIgnored) {
    source->wifi = QStringLiteral("8.8.8.8");
    source->setAddresses({});
    notifier.refresh();
    EXPECT_EQ(notifier.state(), (NetworkState{{}, true}));
}

TEST_F(NetworkStateNotifierTest, failedQueriesDegradeToFewerAddressesWithTheirLogLines) {
    // First refresh: the Wi-Fi query fails and the interface list is still used.
    source->failWifi = true;
    source->setAddresses({"10.0.0.5"});
    notifier.refresh();
    EXPECT_EQ(notifier.state().localIps, QStringList{"10.0.0.5"});

    // Second refresh: the Wi-Fi query answers with nothing and the listing fails, so the list
    // empties while initialized stays true.
    source->failWifi = false;
    source->failInterfaces = true;
    notifier.refresh();
    EXPECT_EQ(notifier.state(), (NetworkState{{}, true}));

    // Two records for each refresh: the failure, then the resulting state. A Wi-Fi failure is a
    // warning, a failed listing only information.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].level, LogLevel::Warning);
    EXPECT_EQ(records[0].message, QStringLiteral("Failed to get wifi IP"));
    EXPECT_EQ(records[0].error, QStringLiteral("no wifi service"));
    EXPECT_EQ(records[2].level, LogLevel::Info);
    EXPECT_EQ(records[2].message, QStringLiteral("Failed to get network interfaces"));
    EXPECT_EQ(records[2].error, QStringLiteral("enumeration failed"));
    EXPECT_EQ(records[3].message, QStringLiteral("Network state: [], legacy scan: []"));
}

TEST_F(NetworkStateNotifierTest, refreshActionWatchesOnceAndABurstOfChangesGivesOneRefresh) {
    source->setAddresses({"10.0.0.5"});
    notifier.dispatch(RefreshNetworkStateAction{});
    // The second action refreshes again but must not create a second watcher.
    notifier.dispatch(RefreshNetworkStateAction{});
    EXPECT_EQ(watchersMade, 1);
    ASSERT_NE(watcher, nullptr);
    // Taken after the dispatched refreshes, so only reads caused by the watcher are counted below.
    const int readsBefore = source->reads;

    source->setAddresses({"10.0.0.6"});
    // Each signal restarts a wait of 400 ms. Signals come at 0, 150 and 300 ms, so nothing has
    // been read at 699 ms, and the single refresh runs at 700 ms. Without the restart, the first
    // signal would have led to a read at 400 ms.
    watcher->fire();
    clock->advance(std::chrono::milliseconds(150));
    watcher->fire();
    clock->advance(std::chrono::milliseconds(150));
    watcher->fire();
    clock->advance(std::chrono::milliseconds(399));
    EXPECT_EQ(source->reads, readsBefore);

    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(source->reads, readsBefore + 1);
    EXPECT_EQ(notifier.state().localIps, QStringList{"10.0.0.6"});
    // The wait ends with one refresh and does not repeat.
    clock->advance(std::chrono::seconds(5));
    EXPECT_EQ(source->reads, readsBefore + 1);
}

TEST_F(NetworkStateNotifierTest, plainRefreshesDoNotWatch) {
    notifier.refresh();
    // This action leaves watching off, unlike RefreshNetworkStateAction.
    notifier.dispatch(ConnectivityRefreshAction{});
    EXPECT_EQ(watchersMade, 0);
    EXPECT_FALSE(notifier.isWatchingConnectivity());
}

TEST(NetworkStateJson, mapFormRoundTrips) {
    const NetworkState state{{"192.168.1.20", "10.0.0.1"}, true};
    EXPECT_EQ(writeJson(networkStateToJson(state)),
              QByteArray("{\"localIps\":[\"192.168.1.20\",\"10.0.0.1\"],\"initialized\":true}"));
    EXPECT_EQ(networkStateFromJson(networkStateToJson(state)), state);
    // A single text in place of the list is rejected, not wrapped into a list of one.
    EXPECT_THROW(networkStateFromJson(Json{{"localIps", "10.0.0.1"}, {"initialized", true}}),
                 JsonFormatError);
}

} // namespace

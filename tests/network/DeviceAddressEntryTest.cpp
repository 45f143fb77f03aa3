/*
 * Checks with one table how an entered text is split into host and port. The test passes 41287 as
 * the fallback port, so that number in an expected entry means the text held no usable port.
 */
#include "network/pairing/DeviceAddressEntry.h"
#include "network/fakes/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* name;
    const char* text;
    // Empty when the text yields no entry at all, which is different from an entry with the
    // fallback port.
    std::optional<DeviceAddressEntry> expected;
};

class DeviceAddressEntryTest : public ::testing::TestWithParam<AddressCase> {};

const QString host = QStringLiteral("192.168.1.7");

} // namespace

TEST_P(DeviceAddressEntryTest, ParsesHostAndPortWithTheSettingAsFallback) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(DeviceAddressEntry::parse(QString::fromUtf8(c.text), 41287), c.expected);
}

// A bad port does not reject the host: 65535 is kept, while 70000, 0 and -5 give 41287. Of
// "50000:9" the part after the second colon is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceAddressEntryTest,
    ::testing::Values(AddressCase{"HostAlone", "192.168.1.7", DeviceAddressEntry{host, 41287}},
                      AddressCase{"HostAndPort", "192.168.1.7:50000", DeviceAddressEntry{host, 50000}},
                      AddressCase{"LetterPort", "192.168.1.7:x", DeviceAddressEntry{host, 41287}},
                      AddressCase{"EmptyPort", "192.168.1.7:", DeviceAddressEntry{host, 41287}},
                      AddressCase{"PortZero", "192.168.1.7:0", DeviceAddressEntry{host, 41287}},
                      AddressCase{"PortTooLarge", "192.168.1.7:70000", DeviceAddressEntry{host, 41287}},
                      AddressCase{"HighestPort", "192.168.1.7:65535", DeviceAddressEntry{host, 65535}},
                      AddressCase{"NegativePort", "192.168.1.7:-5", DeviceAddressEntry{host, 41287}},
                      AddressCase{"ExtraParts", "192.168.1.7:50000:9", DeviceAddressEntry{host, 50000}},
                      AddressCase{"Empty", "", std::nullopt}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

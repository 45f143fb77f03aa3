/*
 * Pins down the JSON form and the value behaviour of the network records: key order, which keys
 * may be absent, which wrong types fail and which unknown texts are tolerated. A text runs through
 * parseJson into a record's fromJson and back out through toJson and writeJson, and failures
 * surface as JsonFormatError. Written forms are compared as exact text. The shared record
 * `minimal` holds just the required fields; several tests copy it and change one field, so a
 * difference in the result comes from that field.
 */
#include "network/favorites/FavoriteDevice.h"
#include "network/records/ApiRoute.h"
#include "network/records/Device.h"
#include "network/records/NotifyDto.h"
#include "network/records/PairDto.h"
#include "network/records/ProtocolVersion.h"
#include "network/records/RegisterDto.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The view ends at the first zero byte, so a text containing NUL cannot be passed through here.
Json parse(const char* text) {
    return parseJson(QByteArrayView(text));
}

TEST(RegisterDto, writesAllSixKeysInOrderWithAbsentValuesAsNull) {
    const RegisterDto full{QStringLiteral("Desk"),
                           QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                           DeviceType::Linux,
                           QStringLiteral("ab12"),
                           41287,
                           QStringLiteral("V10")};
    // The raw string needs the delimiter j because the model text contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    EXPECT_EQ(writeJson(full.toJson()),
              R"j({"alias":"Desk","deviceModel":"Debian GNU/Linux 12 (bookworm)","deviceType":"linux",)j"
              R"("fingerprint":"ab12","port":41287,"version":"V10"})");
    const RegisterDto bare{QStringLiteral("Desk"), std::nullopt, std::nullopt,
                           QStringLiteral("ab12"), std::nullopt, QStringLiteral("V10")};
    EXPECT_EQ(
        writeJson(bare.toJson()),
        R"({"alias":"Desk","deviceModel":null,"deviceType":null,"fingerprint":"ab12","port":null,"version":"V10"})");
    // Reading back turns each null into an absent value again, so both the full and the bare
    // record survive the round trip.
    EXPECT_EQ(RegisterDto::fromJson(full.toJson()), full);
    EXPECT_EQ(RegisterDto::fromJson(bare.toJson()), bare);
}

struct ReadCase {
    const char* name;
    const char* json;
    // Empty when reading must fail.
    std::optional<RegisterDto> expected;
};

class RegisterDtoRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RegisterDtoRead, readsPresentNullAndMissingFieldsAndFailsWithoutARequiredOne) {
    const ReadCase& param = GetParam();
    if (param.expected)
        EXPECT_EQ(RegisterDto::fromJson(parse(param.json)), *param.expected);
    else
        EXPECT_THROW(RegisterDto::fromJson(parse(param.json)), JsonFormatError);
}

const RegisterDto minimal{QStringLiteral("A"), std::nullopt, std::nullopt,
                          QStringLiteral("f"), std::nullopt, QStringLiteral("V10")};

// Tells the two states of the kind apart: nullopt for a record that names none, Unknown for one
// that names something unrecognised.
RegisterDto withType(std::optional<DeviceType> type) {
    RegisterDto dto = minimal;
    dto.deviceType = type;
    return dto;
}

// Missing and null optionals read alike. The kind is lenient: "toaster", "Linux" with a capital
// and even the number 3 become Unknown. The other fields are strict: a port of 41287.5 is not
// truncated, "41287" is not converted, and a numeric model or version fails the whole record.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterDtoRead,
    ::testing::Values(
        ReadCase{"requiredOnly", R"({"alias":"A","fingerprint":"f","version":"V10"})", minimal},
        ReadCase{
            "nullOptionals",
            R"({"alias":"A","deviceModel":null,"deviceType":null,"fingerprint":"f","port":null,"version":"V10"})",
            minimal},
        ReadCase{"unknownKindText",
                 R"({"alias":"A","deviceType":"toaster","fingerprint":"f","version":"V10"})",
                 withType(DeviceType::Unknown)},
        ReadCase{"kindIsCaseSensitive",
                 R"({"alias":"A","deviceType":"Linux","fingerprint":"f","version":"V10"})",
                 withType(DeviceType::Unknown)},
        ReadCase{"kindNotAText", R"({"alias":"A","deviceType":3,"fingerprint":"f","version":"V10"})",
                 withType(DeviceType::Unknown)},
        ReadCase{"knownKind", R"({"alias":"A","deviceType":"thisDevice","fingerprint":"f","version":"V10"})",
                 withType(DeviceType::ThisDevice)},
        ReadCase{"missingAlias", R"({"fingerprint":"f","version":"V10"})", std::nullopt},
        ReadCase{"nullFingerprint", R"({"alias":"A","fingerprint":null,"version":"V10"})", std::nullopt},
        ReadCase{"numericVersion", R"({"alias":"A","fingerprint":"f","version":10})", std::nullopt},
        ReadCase{"fractionalPort", R"({"alias":"A","fingerprint":"f","port":41287.5,"version":"V10"})",
                 std::nullopt},
        ReadCase{"textPort", R"({"alias":"A","fingerprint":"f","port":"41287","version":"V10"})",
                 std::nullopt},
        ReadCase{"textModelOnly", R"({"alias":"A","deviceModel":5,"fingerprint":"f","version":"V10"})",
                 std::nullopt},
        ReadCase{"notAnObject", R"(["A","f","V10"])", std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Device, fromRegisterDtoTakesTheDtoPortOnlyWithinRangeAndAnAbsentKindAsUnknown) {
    // Ports from 1 to 65535 are taken from the record. Outside that range, or without a port, the
    // third argument applies: 65536 and 0 both give 5000, while 65535 stays.
    const struct {
        std::optional<int> port;
        int expected;
    } cases[] = {{std::nullopt, 5000}, {0, 5000},     {-1, 5000}, {65536, 5000}, {1, 1},
                 {41287, 41287},       {65535, 65535}};
    for (const auto& entry : cases) {
        RegisterDto dto = minimal;
        dto.port = entry.port;
        const Device device = Device::fromRegisterDto(dto, QStringLiteral("192.168.1.5"), 5000);
        // -99 merely labels the case without a port in a failure message; no row uses it as a real
        // port.
        EXPECT_EQ(device.port, entry.expected) << entry.port.value_or(-99);
        EXPECT_EQ(device.ip, QStringLiteral("192.168.1.5"));
        EXPECT_EQ(device.deviceType, DeviceType::Unknown);
    }
    RegisterDto typed = minimal;
    typed.deviceType = DeviceType::Windows;
    typed.deviceModel = QStringLiteral("PC");
    // This record has no port either, so the expected 1 is the fallback again; the other fields
    // are carried over unchanged.
    EXPECT_EQ(Device::fromRegisterDto(typed, QStringLiteral("10.0.0.2"), 1),
              (Device{QStringLiteral("10.0.0.2"), 1, QStringLiteral("f"), QStringLiteral("A"),
                      QStringLiteral("PC"), DeviceType::Windows}));
}

TEST(Device, hasValueEqualityAHashOverAllFieldsAndATextForm) {
    const Device device{QStringLiteral("10.0.0.2"), 41287,        QStringLiteral("ab"),
                        QStringLiteral("Desk"),     std::nullopt, DeviceType::Linux};
    // The absent model has to appear as the word null and not as an empty text.
    EXPECT_EQ(device.toString(),
              QStringLiteral("Device(ip: 10.0.0.2, port: 41287, fingerprint: ab, alias: Desk, "
                             "deviceModel: null, deviceType: DeviceType.linux)"));
    // The second element is a separate object with the same values. It collapses into the first
    // only if both the hash and the equality agree.
    QSet<Device> set{device, device.withEndpoint(QStringLiteral("10.0.0.2"), 41287)};
    EXPECT_EQ(set.size(), 1);
    // A different alias alone makes another element, even though address and fingerprint are the
    // same.
    set.insert(device.withAlias(QStringLiteral("Other")));
    EXPECT_EQ(set.size(), 2);
}

// Just the first letter counts, with its case: "V" alone passes although no number follows, while
// "v10" and an empty text do not.
TEST(ProtocolVersion, aPeerIsCompatibleWhenItsVersionStartsWithV) {
    EXPECT_EQ(protocolVersion(), QStringLiteral("V10"));
    EXPECT_TRUE(isCompatibleVersion(QStringLiteral("V10")));
    EXPECT_TRUE(isCompatibleVersion(QStringLiteral("V11")));
    EXPECT_TRUE(isCompatibleVersion(QStringLiteral("V")));
    EXPECT_FALSE(isCompatibleVersion(QStringLiteral("v10")));
    EXPECT_FALSE(isCompatibleVersion(QStringLiteral("W10")));
    EXPECT_FALSE(isCompatibleVersion(QString()));
}

TEST(PairDto, nestsTheRegisterDtoAndRequiresBothKeys) {
    const PairDto dto{minimal, QStringLiteral("0123456789abcdef0123456789abcdef")};
    const QByteArray written = writeJson(dto.toJson());
    EXPECT_EQ(written,
              R"({"info":{"alias":"A","deviceModel":null,"deviceType":null,"fingerprint":"f","port":null,)"
              R"("version":"V10"},"pairId":"0123456789abcdef0123456789abcdef"})");
    EXPECT_EQ(PairDto::fromJson(parseJson(written)), dto);
    EXPECT_THROW(PairDto::fromJson(parse(R"({"pairId":"x"})")), JsonFormatError);
    // The nested record is complete here, so the failure comes from the missing pairId alone.
    EXPECT_THROW(PairDto::fromJson(parse(R"({"info":{"alias":"A","fingerprint":"f","version":"V10"}})")),
                 JsonFormatError);
    // The inner record lacks its fingerprint and version; its failure has to fail the outer one
    // and must not leave a half-filled info.
    EXPECT_THROW(PairDto::fromJson(parse(R"({"info":{"alias":"A"},"pairId":"x"})")), JsonFormatError);
}

TEST(NotifyDto, alwaysWritesTextAndRequiresPairIdAndAnIntegerCode) {
    const NotifyDto dto{QStringLiteral("p"), 7, std::nullopt};
    EXPECT_EQ(writeJson(dto.toJson()), R"({"pairId":"p","code":7,"text":null})");
    // A missing text equals a null one, so this compares equal to the record written above with an
    // explicit null.
    EXPECT_EQ(NotifyDto::fromJson(parse(R"({"pairId":"p","code":7})")), dto);
    EXPECT_EQ(NotifyDto::fromJson(parse(R"({"pairId":"p","code":7,"text":"hi"})")).text,
              QStringLiteral("hi"));
    EXPECT_THROW(NotifyDto::fromJson(parse(R"({"pairId":"p"})")), JsonFormatError);
    EXPECT_THROW(NotifyDto::fromJson(parse(R"({"pairId":"p","code":"7"})")), JsonFormatError);
    // A fractional code fails instead of being rounded to 7.
    EXPECT_THROW(NotifyDto::fromJson(parse(R"({"pairId":"p","code":7.5})")), JsonFormatError);
}

TEST(ApiRoute, carriesItsPathMethodAndTextForm) {
    EXPECT_EQ(apiRoutePath(ApiRoute::Info), QStringLiteral("/vorelt/remote/info"));
    EXPECT_EQ(apiRoutePath(ApiRoute::Show), QStringLiteral("/vorelt/remote/show"));
    EXPECT_EQ(apiRouteMethod(ApiRoute::Info), "GET");
    EXPECT_EQ(apiRouteMethod(ApiRoute::Pair), "POST");
    EXPECT_EQ(apiRouteText(ApiRoute::Notify), QStringLiteral("ApiRoute.notify"));
}

TEST(FavoriteDevice, storesAllTwelveKeysInOrderAndReadsMissingFlagsAsTheirDefaults) {
    // Just the six required keys are present, so the flags, pairId, deviceModel and editedAlias
    // all have to come from defaults.
    const Json stored = parse(R"({"id":"i","fingerprint":"f","ip":"10.0.0.3","port":41287,"alias":"Desk",)"
                              R"("deviceType":"windows"})");
    const FavoriteDevice favorite = FavoriteDevice::fromJson(stored);
    EXPECT_TRUE(favorite.allowStartShow);
    EXPECT_TRUE(favorite.allowControlShow);
    EXPECT_FALSE(favorite.hideDevice);
    EXPECT_FALSE(favorite.isPaired());
    // The defaults are written out in full, so a record read with missing flags carries explicit
    // ones once it is stored again.
    EXPECT_EQ(
        writeJson(favorite.toJson()),
        R"({"id":"i","fingerprint":"f","ip":"10.0.0.3","port":41287,"alias":"Desk","deviceType":"windows",)"
        R"("deviceModel":null,"pairId":null,"allowStartShow":true,"allowControlShow":true,"hideDevice":false,)"
        R"("editedAlias":null})");

    // The two permissions get different values, so swapping them in reading or writing alone would
    // break the round trip below.
    const FavoriteDevice edited = favorite.withPairId(QStringLiteral("p"))
                                      .withEditedAlias(QStringLiteral("Mine"))
                                      .withPermissions(false, true)
                                      .withHideDevice(true);
    EXPECT_EQ(FavoriteDevice::fromJson(edited.toJson()), edited);
    // The edited alias wins over the stored "Desk".
    EXPECT_EQ(edited.displayName(), QStringLiteral("Mine"));
    // Clearing the pair id writes null, which has to read back as absent and not as an empty text,
    // since pairing depends on its presence.
    EXPECT_EQ(FavoriteDevice::fromJson(edited.withPairId(std::nullopt).toJson()).pairId, std::nullopt);
}

TEST(FavoriteDevice, failsWithoutARequiredKeyOrWithAWrongType) {
    // In order: no id, no deviceType, a port as text, a flag as text, and a value that is no
    // object. Unlike in RegisterDto the kind is required here, and a flag's default covers a
    // missing key but not a wrong type.
    for (
        const char* text :
        {R"({"fingerprint":"f","ip":"1","port":1,"alias":"a","deviceType":"mac"})",
         R"({"id":"i","fingerprint":"f","ip":"1","port":1,"alias":"a"})",
         R"({"id":"i","fingerprint":"f","ip":"1","port":"1","alias":"a","deviceType":"mac"})",
         R"({"id":"i","fingerprint":"f","ip":"1","port":1,"alias":"a","deviceType":"mac","hideDevice":"yes"})",
         R"("not an object")"}) {
        EXPECT_THROW(FavoriteDevice::fromJson(parse(text)), JsonFormatError) << text;
    }
    // The key must be there, but its text may be unrecognised and then reads as Unknown.
    EXPECT_EQ(FavoriteDevice::fromJson(parse(R"({"id":"i","fingerprint":"f","ip":"1","port":1,"alias":"a",)"
                                             R"("deviceType":"fridge"})"))
                  .deviceType,
              DeviceType::Unknown);
}

} // namespace

// What a peer names itself is kept as one line of at most 100 characters wherever it is read: from its
// answers and announcements and from the favourites stored before.
TEST(PeerAlias, aPeersAliasIsReadAsOneLineOfAtMostAHundredCharacters) {
    const QString hundred(100, QLatin1Char('a'));
    struct Case {
        const char* name;
        QString sent;
        QString kept;
    };
    // A run of control characters or line separators becomes one space, which is kept even at the
    // end. Just the escape character itself is replaced, so "[2J" remains. Replacement comes
    // before the cut: three line feeds and 100 letters shrink to 101 characters, then to a space
    // and 99 letters. Length counts UTF-16 units: 99 letters and an emoji make 101, and cutting at
    // 100 would split its surrogate pair, so the whole emoji goes.
    const Case cases[] = {
        {"plain", QStringLiteral("Zoë's desk 東京"), QStringLiteral("Zoë's desk 東京")},
        {"lineBreaks", QStringLiteral("Al\r\n\npha"), QStringLiteral("Al pha")},
        {"trailingLineFeed", QStringLiteral("Desk\n"), QStringLiteral("Desk ")},
        {"tab", QStringLiteral("A\tB"), QStringLiteral("A B")},
        {"nul", QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"), QStringLiteral("A B")},
        {"terminalEscape", QStringLiteral("A\x1b[2JB"), QStringLiteral("A [2JB")},
        {"delete", QStringLiteral("A\x7f"), QStringLiteral("A ")},
        {"nextLine", QStringLiteral("A") + QChar(0x85) + QStringLiteral("B"), QStringLiteral("A B")},
        {"lineSeparator", QStringLiteral("A") + QChar(0x2028) + QStringLiteral("B"), QStringLiteral("A B")},
        {"paragraphSeparator", QStringLiteral("A") + QChar(0x2029) + QStringLiteral("B"),
         QStringLiteral("A B")},
        {"hundred", hundred, hundred},
        {"hundredAndOne", hundred + QLatin1Char('b'), hundred},
        {"cutBeforeASurrogatePair", hundred.left(99) + QStringLiteral("😀"), hundred.left(99)},
        {"breaksCountedOnceEach", QStringLiteral("\n\n\n") + hundred, QLatin1Char(' ') + hundred.left(99)},
    };
    // The same alias goes through all three readers, since a record that skipped the clean-up
    // would let the raw text in by another way.
    for (const Case& c : cases) {
        // Reading does not judge the version: "v2" would fail isCompatibleVersion, yet the record
        // is accepted here.
        const Json record{{"alias", toJsonString(c.sent)}, {"fingerprint", "f"}, {"version", "v2"}};
        EXPECT_EQ(RegisterDto::fromJson(record).alias, c.kept) << c.name;
        const Json favorite{{"id", "i"},
                            {"fingerprint", "f"},
                            {"ip", "10.0.0.3"},
                            {"port", 41287},
                            {"alias", toJsonString(c.sent)},
                            {"deviceType", "mac"}};
        EXPECT_EQ(FavoriteDevice::fromJson(favorite).alias, c.kept) << c.name;
        // The nested record has to be cleaned as well, although PairDto has no alias of its own.
        EXPECT_EQ(PairDto::fromJson(Json{{"info", record}, {"pairId", "p"}}).info.alias, c.kept) << c.name;
    }
}

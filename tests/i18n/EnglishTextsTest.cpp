/*
 * Checks the English wording from two sides: through the typed accessors of a freshly built
 * catalog, and in the JSON file that ships as a resource. The accessor side is compared with
 * hand-written texts, then probed for lengths, line feeds, plural choice and empty arguments. Both
 * sides expect the same number of keys, so adding or removing a text means changing that number in
 * both places.
 */
#include "GoldenText.h"
#include "core/json/Json.h"
#include "i18n/DeviceTypeNames.h"
#include "i18n/TextCatalogLoading.h"

#include <QFile>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

TEST(EnglishTexts, everyKeyReadsExactlyAsWritten) {
    const std::vector<GoldenText> golden = goldenTexts(buildTextCatalog(AppLocale::En));
    std::set<std::string> keys;
    for (const GoldenText& text : golden) {
        // A key listed twice could hide a missing one while the total still came out right.
        EXPECT_TRUE(keys.insert(text.key).second) << "listed twice: " << text.key;
        EXPECT_EQ(text.actual.toStdString(), text.english.toStdString()) << text.key;
    }
    EXPECT_EQ(golden.size(), 229u);
    // Ties the hand-written list to the catalog's own count, so a new key cannot be left out of
    // the list.
    EXPECT_EQ(static_cast<int>(golden.size()), textKeyCount);
}

// The lengths and characters that a copy most easily gets wrong.
TEST(EnglishTexts, typographicSignsAreSingleCharactersAndLineFeedsAreReal) {
    const TextCatalog t = buildTextCatalog(AppLocale::En);
    // The size counts UTF-16 units, so an ellipsis typed as three dots would make a text two
    // longer.
    EXPECT_EQ(t.show().preparing().size(), 17);
    EXPECT_EQ(t.slideshow().shuffleUnsupported().size(), 56);
    EXPECT_EQ(t.remote().reconnecting().size(), 13);
    const QString reset = t.settings().resetWarning();
    EXPECT_EQ(reset.size(), 170);
    // A line feed copied as a backslash and an n would not be counted here.
    EXPECT_EQ(reset.count(u'\n'), 5);
    EXPECT_FALSE(reset.endsWith(u'\n'));
    EXPECT_TRUE(reset.contains(u"\n\nRestart"_s));
    EXPECT_EQ(t.server().errorHint().count(u'"'), 2);
    // The hint quotes the button's label, so the two must be reworded together.
    EXPECT_TRUE(t.server().errorHint().contains(u'"' + t.server().restart() + u'"'));
}

TEST(EnglishTexts, countedTextsPickTheirOneFormOnlyForOne) {
    const TextCatalog t = buildTextCatalog(AppLocale::En);
    EXPECT_EQ(t.common().secondsUnit(1), u"second"_s);
    for (const qint64 count : {0, 2, 60})
        EXPECT_EQ(t.common().secondsUnit(count), u"seconds"_s) << count;
    // 21 and 101 end in one but still take the plural: English picks the singular for exactly 1,
    // not by the last digit. Zero is plural as well.
    const std::vector<std::pair<qint64, QString>> interval{
        {0, u"0 seconds"_s},   {1, u"1 second"_s},    {2, u"2 seconds"_s},
        {3, u"3 seconds"_s},   {5, u"5 seconds"_s},   {11, u"11 seconds"_s},
        {21, u"21 seconds"_s}, {60, u"60 seconds"_s}, {101, u"101 seconds"_s}};
    for (const auto& [count, expected] : interval)
        EXPECT_EQ(t.slideshow().intervalSeconds(count), expected) << count;
    EXPECT_EQ(t.gallery().photosSelected(0), u"0 photos selected"_s);
    EXPECT_EQ(t.recent().deleteSelectedText(0), u"0 albums will be removed from Recent."_s);
    // An empty argument is inserted as it is, and the blank next to it is not trimmed.
    EXPECT_EQ(t.show().deviceOffline(QString()), u" is offline"_s);
    EXPECT_EQ(t.about().version(QString()), u"Version: "_s);
}

TEST(EnglishTexts, deviceTypesAreNamedByTheirIndex) {
    const TextCatalog t = buildTextCatalog(AppLocale::En);
    // An assertion, because the names are looked up by index in this list.
    ASSERT_EQ(t.devices().typeNames().size(), deviceTypeCount);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Mac), u"Mac"_s);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Linux), u"Linux"_s);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Unknown), u"Unknown"_s);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::ThisDevice), t.devices().thisDevice());
}

// The catalog files ship unchanged as resources, for the translation export.
TEST(EnglishTexts, theEnglishFileShipsAsAResourceWithEveryKey) {
    QFile file(u":/vistrela/assets/i18n/en.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json catalog = parseJson(file.readAll());
    std::size_t keys = 0;
    // Counts one level below the groups, so a counted text such as secondsUnit, itself an object
    // of forms, is one key and not several.
    for (const auto& [group, leaves] : catalog.items())
        keys += leaves.size();
    EXPECT_EQ(keys, 229u);
    EXPECT_EQ(catalog.at("server").at("errorHint").get<std::string>(),
              "Other devices cannot connect. Select \"Restart Server\" to fix this.");
    EXPECT_EQ(catalog.at("common").at("secondsUnit").at("one").get<std::string>(), "second");
}

} // namespace

/*
 * Checks the calculations behind the recent tab: the device filter and its stored choice, the
 * order of the albums, the number of grid columns, shortened chip labels and the last-used text.
 * The tests build small records with the helpers below, call the functions directly and compare
 * the results, without an event loop or a page. Filter entries tie several of these together: they
 * are derived from the albums' targets, a stored selection is restored against them, and the album
 * order takes one as its filter. An entry without a fingerprint means this computer, and the index
 * -1 means all devices.
 */
#include "ui/recent/RecentTargets.h"
#include "ui/recent/ChipLabel.h"
#include "ui/recent/LastUsedText.h"
#include "ui/recent/RecentAlbumOrder.h"
#include "ui/recent/RecentGridColumns.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The time is in microseconds here, so a test's small numbers can be compared directly with
// microsSinceEpoch().
RecentAlbumTarget target(std::optional<QString> fingerprint, const QString& alias, std::int64_t usedAt,
                         std::int64_t uses = 1, DeviceType type = DeviceType::Windows) {
    return {std::move(fingerprint), alias, type, MicrosTimestamp(usedAt, true), uses};
}

RecentAlbum album(const QString& id, QList<RecentAlbumTarget> targets, bool pinned = false) {
    RecentAlbum made;
    made.id = id;
    made.generatedTitle = id;
    made.pinned = pinned;
    made.targets = std::move(targets);
    return made;
}

// The default type differs from the one of target(), so a result shows whether a device's type
// came from the favourite or from the album's target.
FavoriteDevice favorite(const QString& fingerprint, const QString& alias,
                        std::optional<QString> editedAlias = std::nullopt,
                        DeviceType type = DeviceType::Mac) {
    FavoriteDevice made;
    made.fingerprint = fingerprint;
    made.alias = alias;
    made.editedAlias = std::move(editedAlias);
    made.deviceType = type;
    return made;
}

QStringList labelsOf(const QList<RecentTargetEntry>& entries) {
    QStringList labels;
    for (const RecentTargetEntry& entry : entries)
        labels.append(entry.label);
    return labels;
}

QStringList idsOf(const QList<RecentAlbum>& albums) {
    QStringList ids;
    for (const RecentAlbum& album : albums)
        ids.append(album.id);
    return ids;
}

// Targets for this computer carry the alias "me", so this text in a result shows that the label
// came from the argument.
const QString thisDevice = u"This Device"_s;

TEST(RecentTargets, entriesComeFromTheTargetsWithFavouritesFirstAndThisComputerLast) {
    const QList<RecentAlbum> albums{
        album(u"a"_s, {target(u"fp-tv"_s, u"Old TV name"_s, 5), target(std::nullopt, u"me"_s, 4)}),
        album(u"b"_s, {target(u"fp-laptop"_s, u"Laptop"_s, 3), target(u"fp-tv"_s, u"TV again"_s, 2),
                       target(u"fp-kitchen"_s, u"Kitchen"_s, 1, 1, DeviceType::Android)}),
    };
    // Stored order of the favourites: the kitchen first, then the TV, renamed since the show.
    const FavoriteList favorites{favorite(u"fp-kitchen"_s, u"Kitchen tablet"_s),
                                 favorite(u"fp-unused"_s, u"Never shown on"_s),
                                 favorite(u"fp-tv"_s, u"TV"_s, u"Living room"_s, DeviceType::Linux)};

    // Five targets give four entries, because fp-tv occurs in both albums. The two favourites that
    // were shown on keep their stored order, fp-unused has no target and stays out, and this
    // computer comes last although its use at 4 is later than the laptop's at 3.
    const QList<RecentTargetEntry> entries = recenttargets::entries(albums, favorites, thisDevice);
    EXPECT_EQ(labelsOf(entries),
              (QStringList{u"Kitchen tablet"_s, u"Living room"_s, u"Laptop"_s, u"This Device"_s}));
    // The target says Android and the favourite says Mac: the favourite's type wins. The laptop
    // below is no favourite and keeps its target's type.
    EXPECT_EQ(entries[0].deviceType, DeviceType::Mac);
    EXPECT_EQ(entries[1].fingerprint, u"fp-tv"_s);
    EXPECT_EQ(entries[1].deviceType, DeviceType::Linux);
    EXPECT_EQ(entries[2].deviceType, DeviceType::Windows);
    // This computer shows as this computer, a Linux one.
    EXPECT_EQ(entries[3], (RecentTargetEntry{std::nullopt, thisDevice, DeviceType::Linux}));

    // Favourites alone make no entries; a device has to appear in an album.
    EXPECT_TRUE(recenttargets::entries({}, favorites, thisDevice).isEmpty());
    EXPECT_EQ(
        labelsOf(recenttargets::entries({album(u"c"_s, {target(std::nullopt, u"me"_s, 1)})}, {}, thisDevice)),
        QStringList{thisDevice});
}

TEST(RecentTargets, theStoredFilterIsRestoredAgainstTheEntriesAsTheyAreNow) {
    const RecentTargetEntry tv{u"fp-tv"_s, u"TV"_s, DeviceType::Linux};
    const RecentTargetEntry laptop{u"fp-laptop"_s, u"Laptop"_s, DeviceType::Windows};
    const RecentTargetEntry me{std::nullopt, thisDevice, DeviceType::Linux};
    struct Case {
        const char* name;
        // A selection holds the index, the number of entries there were when it was made, and the
        // fingerprint.
        RecentTargetSelection stored;
        QList<RecentTargetEntry> entries;
        recenttargets::Restored restored;
    };
    // The stored count matters as much as the fingerprint. {0, 1, fp-tv} was the sole device, so a
    // second one turning up resets the choice to all, whereas {0, 2, fp-tv} was chosen among two
    // and is followed to its new index 1. A missing fingerprint is ambiguous by itself: with index
    // -1 it means all, with index 2 it means this computer.
    const Case cases[] = {
        {"no albums: all", {}, {}, {-1, {-1, 0, std::nullopt}}},
        {"one target: chosen by itself", {}, {tv}, {0, {0, 1, u"fp-tv"_s}}},
        {"a second target turns up: all again",
         {0, 1, u"fp-tv"_s},
         {laptop, tv},
         {-1, {-1, 0, std::nullopt}}},
        {"a chosen device moved: found by fingerprint",
         {0, 2, u"fp-tv"_s},
         {laptop, tv},
         {1, {1, 2, u"fp-tv"_s}}},
        {"the chosen device is gone: all", {1, 2, u"fp-gone"_s}, {laptop, tv}, {-1, {-1, 0, std::nullopt}}},
        {"all stays all", {-1, 2, std::nullopt}, {laptop, tv}, {-1, {-1, 0, std::nullopt}}},
        {"this computer is found without a fingerprint",
         {2, 3, std::nullopt},
         {laptop, tv, me},
         {2, {2, 3, std::nullopt}}},
        {"the only device left after a chosen one went",
         {1, 2, u"fp-laptop"_s},
         {tv},
         {0, {0, 1, u"fp-tv"_s}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recenttargets::restore(c.stored, c.entries), c.restored) << c.name;

    EXPECT_EQ(recenttargets::picked(1, {laptop, tv}), (RecentTargetSelection{1, 2, u"fp-tv"_s}));
    // Picking all keeps the current count of 2, unlike the fallback to all in restore(), which
    // gives 0.
    EXPECT_EQ(recenttargets::picked(-1, {laptop, tv}), (RecentTargetSelection{-1, 2, std::nullopt}));
}

TEST(RecentTargets, theDevicesLabelNamesTheFirstAndCountsTheOthers) {
    const FavoriteList favorites{favorite(u"fp-tv"_s, u"TV"_s, u"Living room"_s)};
    EXPECT_EQ(
        recenttargets::devicesLabel(album(u"a"_s, {target(u"fp-tv"_s, u"TV"_s, 1)}), favorites, thisDevice),
        u"Living room"_s);
    // Three targets: the first gives the name and the other two become "+ 2". A favourite's edited
    // alias would be used for the name, as in the case above.
    EXPECT_EQ(recenttargets::devicesLabel(
                  album(u"a"_s, {target(std::nullopt, u"me"_s, 3), target(u"fp-tv"_s, u"TV"_s, 2),
                                 target(u"fp-x"_s, u"X"_s, 1)}),
                  favorites, thisDevice),
              u"This Device + 2"_s);
}

TEST(RecentAlbumOrder, pinnedFirstThenTheLastUseOfTheFilterThenTheId) {
    const QList<RecentAlbum> albums{
        album(u"b-old"_s, {target(u"fp-tv"_s, u"TV"_s, 100, 4)}),
        album(u"pinned"_s, {target(u"fp-laptop"_s, u"Laptop"_s, 10)}, true),
        album(u"newest-elsewhere"_s,
              {target(u"fp-laptop"_s, u"Laptop"_s, 900), target(u"fp-tv"_s, u"TV"_s, 50, 2)}),
        album(u"a-old"_s, {target(u"fp-tv"_s, u"TV"_s, 100, 7)}),
    };
    // Without a filter the pinned album leads although its use at 10 is the oldest. The 900 on the
    // laptop puts newest-elsewhere next, and the tie at 100 falls to the id, against the stored
    // order.
    EXPECT_EQ(idsOf(recentalbumorder::shown(albums, nullptr)),
              (QStringList{u"pinned"_s, u"newest-elsewhere"_s, u"a-old"_s, u"b-old"_s}));

    const RecentTargetEntry tv{u"fp-tv"_s, u"TV"_s, DeviceType::Linux};
    const QList<RecentAlbum> onTv = recentalbumorder::shown(albums, &tv);
    // The pinned album has no TV target and drops out, and newest-elsewhere sinks to the end
    // because just its use at 50 was on the TV.
    EXPECT_EQ(idsOf(onTv), (QStringList{u"a-old"_s, u"b-old"_s, u"newest-elsewhere"_s}));
    // The use as the filter sees it: on the TV alone, or on every device.
    EXPECT_EQ(recentalbumorder::lastUse(albums[2], &tv).microsSinceEpoch(), 50);
    EXPECT_EQ(recentalbumorder::lastUse(albums[2], nullptr).microsSinceEpoch(), 900);
    EXPECT_EQ(recentalbumorder::useCount(albums[2], &tv), 2);
    // Uses add up over the devices: 1 on the laptop and 2 on the TV.
    EXPECT_EQ(recentalbumorder::useCount(albums[2], nullptr), 3);
}

TEST(RecentGridColumns, aColumnPerCardWidthWithTheZoomTakingOneOff) {
    struct Case {
        double width;
        int zoom;
        int columns;
    };
    // Before the zoom there are at least two columns, and the zoom then takes one off: 1000 goes
    // from 4 to 3, and 200 from 2 to 1. A width of zero or NaN must also give two; NaN needs care
    // because converting it to an integer is undefined in C++.
    const Case cases[] = {
        {560, 0, 2}, {1000, 0, 4}, {560, 1, 1}, {200, 1, 1},
        {200, 0, 2}, {1000, 1, 3}, {0, 0, 2},   {std::numeric_limits<double>::quiet_NaN(), 0, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(recentGridColumns(c.width, c.zoom), c.columns) << c.width << " zoom " << c.zoom;
}

TEST(ChipLabel, longNamesAreCutBetweenWhatReadersSeeAsCharacters) {
    EXPECT_EQ(chipLabel(u"Living room"_s), u"Living room"_s);
    // Exactly 32 characters still fit. One more cuts the name to 29 plus three dots, which makes
    // 32 again.
    const QString exactly32 = QString(32, u'x');
    EXPECT_EQ(chipLabel(exactly32), exactly32);
    EXPECT_EQ(chipLabel(QString(33, u'x')), QString(29, u'x') + u"..."_s);
    // 28 letters, then emoji of two UTF-16 units each: the 29th character is kept whole.
    const QString smile = u"😀"_s;
    // These are 34 characters in 40 UTF-16 units. Cutting at 29 units would split the first
    // emoji's surrogate pair.
    const QString emoji = QString(28, u'a') + smile.repeated(6);
    EXPECT_EQ(chipLabel(emoji), QString(28, u'a') + smile + u"..."_s);
    // A letter with its combining accent counts once and stays together.
    const QString accented = u"e\u0301"_s;
    EXPECT_EQ(chipLabel(accented.repeated(33)), accented.repeated(29) + u"..."_s);
    // 64 UTF-16 units but 32 visible characters, so nothing is cut: the limit applies to
    // characters.
    EXPECT_EQ(chipLabel(accented.repeated(32)), accented.repeated(32));
}

TEST(LastUsedText, theTimeAloneTodayElseTheDateAndTheTime) {
    // Locale and day are passed in, so the result depends on neither the machine's settings nor
    // its clock. English times have a narrow no-break space, U+202F, before AM and PM; an ordinary
    // space would not compare equal.
    const QLocale english(u"en_US"_s);
    const QDate today(2026, 3, 7);
    EXPECT_EQ(lastUsedText(QDateTime(today, QTime(9, 0)), today, english), u"9:00\u202fAM"_s);
    // Just eleven and a half hours before the 9:00 above, yet the date appears: the calendar day
    // decides, not the time elapsed.
    EXPECT_EQ(lastUsedText(QDateTime(today.addDays(-1), QTime(21, 30)), today, english),
              u"3/6/2026 9:30\u202fPM"_s);
    const QLocale german(u"de_DE"_s);
    EXPECT_EQ(lastUsedText(QDateTime(today, QTime(9, 0)), today, german), u"09:00"_s);
    EXPECT_EQ(lastUsedText(QDateTime(today.addDays(-1), QTime(21, 30)), today, german), u"6.3.2026 21:30"_s);
}

} // namespace

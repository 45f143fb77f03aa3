/*
 * Pins the stored form of the gallery library: the key of an item, the hash over a selection's
 * keys and the JSON text of a whole snapshot. They build on each other, since a key feeds the hash
 * and the hash is stored in an album, so a changed key would no longer match albums already saved.
 * smallLibrary serves the tests of writing, reading back and album queries, while albumWith and
 * libraryWithHistory bend valid JSON for the reader. Decoding ends in one of three ways: a
 * snapshot, std::nullopt for another version, or JsonFormatError.
 */
#include "core/json/Json.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/library/GalleryLibrarySnapshot.h"
#include "gallery/library/RecentAlbum.h"
#include "gallery/library/SelectionHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Size and time are optional, because an item that lacks them still needs a key.
GalleryItem fileItem(const QString& path, std::optional<std::int64_t> size,
                     std::optional<std::int64_t> modifiedMicros) {
    GalleryItem item;
    // The part after the last slash: "/Users/a/p.jpg" gives "p.jpg".
    item.displayName = path.section(QLatin1Char('/'), -1);
    item.path = path;
    item.size = size;
    // The false says the time is not in UTC; such a time is written without the closing "Z".
    if (modifiedMicros)
        item.modifiedAt = MicrosTimestamp(*modifiedMicros, false);
    return item;
}

// The id may be missing, to show that the key is then just "asset:".
GalleryItem assetItem(std::optional<QString> id) {
    GalleryItem item;
    item.kind = GalleryItemKind::MobileLibraryAsset;
    item.displayName = QStringLiteral("Beach");
    item.assetId = std::move(id);
    return item;
}

TEST(GalleryItemKey, namesTheAssetOrTheFileWithItsSizeAndWholeMilliseconds) {
    struct Case {
        GalleryItem item;
        const char* key;
    };
    // 1,700,000,000,123,456 microseconds become 1700000000123, and the last 456 are dropped. A
    // missing size or time is written as -1. For times before 1970, -1 becomes -1 and -1001
    // becomes -2, where plain integer division would give 0 and -1.
    const Case cases[] = {
        {fileItem(QStringLiteral("/Users/a/p.jpg"), 2048, 1'700'000'000'123'456),
         "file:/Users/a/p.jpg:2048:1700000000123"},
        {fileItem(QStringLiteral("/Users/a/p.jpg"), std::nullopt, std::nullopt), "file:/Users/a/p.jpg:-1:-1"},
        {GalleryItem{}, "file::-1:-1"},
        // Milliseconds round toward minus infinity, not toward zero.
        {fileItem(QStringLiteral("/old.jpg"), 0, -1), "file:/old.jpg:0:-1"},
        {fileItem(QStringLiteral("/old.jpg"), 0, -1001), "file:/old.jpg:0:-2"},
        {fileItem(QStringLiteral("/old.jpg"), 0, 999), "file:/old.jpg:0:0"},
        {assetItem(QStringLiteral("A1")), "asset:A1"},
        {assetItem(std::nullopt), "asset:"},
    };
    // Converted to std::string, the key is compared by its text and is readable in a failure
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(c.item.key().toStdString(), c.key);
}

TEST(GalleryItemKey, aChangedFileIsAnotherPhoto) {
    // 5,000,000 microseconds are 5000 ms. 5,000,400 gives 5000 ms too and so the same key, while
    // 6,000,000 gives 6000 ms and another one.
    const GalleryItem original = fileItem(QStringLiteral("/p.jpg"), 10, 5'000'000);
    EXPECT_NE(original.key(), fileItem(QStringLiteral("/p.jpg"), 11, 5'000'000).key());
    EXPECT_NE(original.key(), fileItem(QStringLiteral("/p.jpg"), 10, 6'000'000).key());
    // Below the millisecond the file is the same photo.
    EXPECT_EQ(original.key(), fileItem(QStringLiteral("/p.jpg"), 10, 5'000'400).key());
}

TEST(SelectionHash, hashesTheKeysInOrderAndNoItemsAsTheEmptyText) {
    const GalleryItem asset = assetItem(QStringLiteral("A1"));
    const GalleryItem file = fileItem(QStringLiteral("/p/b.jpg"), 10, std::nullopt);
    // No items hash to the SHA-256 of empty text, in lower-case hex, so an empty selection has a
    // fixed hash of its own and is no special case.
    EXPECT_EQ(selectionHash({}),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(selectionHash({asset}),
              QStringLiteral("fa5bb4825729c4ec909c3b1e476a80d71c6e232012266a932fefd48012b27bee"));
    EXPECT_EQ(selectionHash({asset, file}),
              QStringLiteral("5c113ed11fe790f6cb51b6d2efbc99a5e4f2238319a38890fc57520d208c1aef"));
    // The hash covers the order, so the same photos shown in another order count as another
    // selection.
    EXPECT_NE(selectionHash({asset, file}), selectionHash({file, asset}));
}

// A library with one of everything: a file in the selection, and an album of a photo-library asset shown
// on a paired device and on this computer.
GalleryLibrarySnapshot smallLibrary() {
    // The 456 microseconds at the end are there to show that the text keeps them, although the key
    // drops them.
    GalleryItem file = fileItem(QStringLiteral("/Users/a/p.jpg"), 2048, 1'700'000'000'123'456);
    file.bookmarkData = QStringLiteral("Ym0=");
    GalleryItem asset = assetItem(QStringLiteral("A1"));
    asset.sourceAlbumName = QStringLiteral("Trip");
    // The one UTC time of the sample; it is written with a closing "Z".
    asset.takenAt = MicrosTimestamp(1'700'000'000'000'000, true);
    RecentAlbum album;
    album.id = QStringLiteral("1b4e28ba-2fa1-41d2-883f-0016d3cca427");
    // withItems returns a changed album and leaves the old one alone, so the result is assigned
    // back. It also sets the selection hash, which nothing else here does and which the expected
    // text contains.
    album = album.withItems({asset});
    album.generatedTitle = QStringLiteral("Trip");
    album.createdAt = MicrosTimestamp(1'700'000'100'000'000, false);
    album.pinned = true;
    // The newest target stands first, which lastUsedAt() of the album is later checked against.
    // The target without a fingerprint is this computer.
    album.targets = {RecentAlbumTarget{QStringLiteral("ab12"), QStringLiteral("Den"), DeviceType::ThisDevice,
                                       MicrosTimestamp(1'700'000'200'000'001, false), 2},
                     RecentAlbumTarget{std::nullopt, QStringLiteral("Desk"), DeviceType::Linux,
                                       MicrosTimestamp(1'700'000'100'000'000, false), 1}};
    return GalleryLibrarySnapshot{{file}, std::nullopt, {album}};
}

TEST(GalleryLibrarySnapshot, writesTheCompactTextInTheFormatsKeyOrder) {
    // Unset fields of an item, album or target are left out, such as the path of the asset or the
    // fingerprint of "Desk", but an unset modifiedAt of the selection is written as null. Times
    // carry three decimals, or six when there are microseconds below the millisecond: ".000"
    // against ".000001". The device type is stored as a number, 6 for ThisDevice and 4 for Linux,
    // so those numbers have to stay.
    const std::string expected =
        R"({"version":1,"workingSelection":{"orderedItems":[{"kind":"desktopFile","displayName":"p.jpg",)"
        R"("path":"/Users/a/p.jpg","bookmarkData":"Ym0=","size":2048,"modifiedAt":"2023-11-14T22:13:20.123456"}],)"
        R"("modifiedAt":null},"history":[{"id":"1b4e28ba-2fa1-41d2-883f-0016d3cca427","orderedItems":[)"
        R"({"kind":"mobileLibraryAsset","displayName":"Beach","assetId":"A1","sourceAlbumName":"Trip",)"
        R"("takenAt":"2023-11-14T22:13:20.000Z"}],)"
        R"("selectionHash":"fa5bb4825729c4ec909c3b1e476a80d71c6e232012266a932fefd48012b27bee",)"
        R"("generatedTitle":"Trip","createdAt":"2023-11-14T22:15:00.000","pinned":true,"targets":[)"
        R"({"fingerprint":"ab12","alias":"Den","deviceType":6,"lastUsedAt":"2023-11-14T22:16:40.000001",)"
        R"("useCount":2},{"alias":"Desk","deviceType":4,"lastUsedAt":"2023-11-14T22:15:00.000","useCount":1}]}]})";
    EXPECT_EQ(smallLibrary().encode().toStdString(), expected);
    // An empty library still writes its three top-level keys.
    EXPECT_EQ(GalleryLibrarySnapshot{}.encode().toStdString(),
              R"({"version":1,"workingSelection":{"orderedItems":[],"modifiedAt":null},"history":[]})");
}

TEST(GalleryLibrarySnapshot, readsBackWhatItWroteAndNamesUnnamedPhotos) {
    GalleryLibrarySnapshot library = smallLibrary();
    // smallLibrary leaves this time empty, so it is set here to be part of the round trip.
    library.modifiedAt = MicrosTimestamp(1'700'000'300'000'000, false);
    EXPECT_EQ(GalleryLibrarySnapshot::decode(library.encode()), library);

    // The first item has no name and the second has null for one. The second also lacks a kind and
    // a path, and is read all the same.
    const std::optional<GalleryLibrarySnapshot> unnamed = GalleryLibrarySnapshot::decode(
        R"({"version":1,"workingSelection":{"orderedItems":[{"kind":"desktopFile","path":"/a.jpg"},)"
        R"({"displayName":null}]}})");
    ASSERT_TRUE(unnamed);
    ASSERT_EQ(unnamed->workingSelection.size(), 2);
    EXPECT_EQ(unnamed->workingSelection[0].displayName, QStringLiteral("Photo"));
    EXPECT_EQ(unnamed->workingSelection[1].displayName, QStringLiteral("Photo"));
}

// One valid album whose JSON a case then breaks or bends.
std::string albumWith(const std::string& replaceWhat, const std::string& replaceWith) {
    std::string album =
        R"({"id":"x","orderedItems":[{"kind":"desktopFile","displayName":"a","takenAt":"2024-01-01T00:00:00.000"}],)"
        R"("selectionHash":"h","generatedTitle":"t","createdAt":"2024-01-01T00:00:00.000","pinned":false,)"
        R"("targets":[{"alias":"Desk","deviceType":4,"lastUsedAt":"2024-01-01T00:00:00.000","useCount":1}]})";
    // Finds the first match. The same date stands in the text three times, so a case includes the
    // field name to hit the one it means.
    const size_t at = album.find(replaceWhat);
    // A function that returns a value can't use ASSERT. If the text is missing, this reports it
    // and the replace below throws std::out_of_range, so a mistyped case can't pass unnoticed.
    EXPECT_NE(at, std::string::npos) << replaceWhat;
    return album.replace(at, replaceWhat.size(), replaceWith);
}

// Leaves out workingSelection, so a failure in these cases comes from the album.
std::string libraryWithHistory(const std::string& album) {
    return R"({"version":1,"history":[)" + album + "]}";
}

TEST(GalleryLibrarySnapshot, aBrokenRecordMakesTheWholeFileUnreadable) {
    // An album is read strictly: a missing pinned or alias, an empty target list, an unreadable
    // createdAt or lastUsedAt, or a count given as text fails the whole file. In a photo a value
    // of the wrong type fails too, such as the number 12 for takenAt, though a text that is no
    // date does not.
    const std::string cases[] = {
        "not json",
        "[1]",
        R"({"version":1,"history":{}})",
        R"({"version":1,"workingSelection":[]})",
        R"({"version":1,"workingSelection":{"orderedItems":[{"kind":1}]}})",
        R"({"version":1,"workingSelection":{"orderedItems":[{"size":"12"}]}})",
        R"({"version":1,"workingSelection":{"orderedItems":[{"takenAt":12}]}})",
        libraryWithHistory(albumWith(R"("targets":[{"alias":"Desk","deviceType":4,)"
                                     R"("lastUsedAt":"2024-01-01T00:00:00.000","useCount":1}])",
                                     R"("targets":[])")),
        libraryWithHistory(
            albumWith(R"("createdAt":"2024-01-01T00:00:00.000")", R"("createdAt":"yesterday")")),
        libraryWithHistory(albumWith(R"("pinned":false,)", "")),
        libraryWithHistory(albumWith(R"("alias":"Desk",)", "")),
        libraryWithHistory(albumWith(R"("lastUsedAt":"2024-01-01T00:00:00.000")", R"("lastUsedAt":"soon")")),
        libraryWithHistory(albumWith(R"("useCount":1)", R"("useCount":"1")")),
    };
    for (const std::string& text : cases)
        EXPECT_THROW(GalleryLibrarySnapshot::decode(QByteArray::fromStdString(text)), JsonFormatError)
            << text;
}

TEST(GalleryLibrarySnapshot, aFileOfAnotherVersionIsIgnoredAsAWhole) {
    // The version is judged before the rest: the broken album under version 2 would throw under
    // version 1, but here it is not looked at. A version given as text or missing altogether
    // counts as another version, not as an error.
    for (const char* text : {R"({"version":2,"history":[{"broken":true}]})", R"({"version":"1"})", "{}"})
        EXPECT_EQ(GalleryLibrarySnapshot::decode(QByteArray(text)), std::nullopt) << text;
    // The version is compared as a number, so 1.0 is 1.
    EXPECT_TRUE(GalleryLibrarySnapshot::decode(QByteArray(R"({"version":1.0})")));
}

TEST(GalleryLibrarySnapshot, toleratesWhatTheReadersHaveAlwaysTaken) {
    // Here the types are right but the values are not. An unknown kind becomes a desktop file, the
    // texts "noon" and "later" and the month 13 become no time, and 12.9 is cut to 12. Device type
    // 9 is read as ThisDevice and -2 as Android, so a number outside the known ones does not cost
    // the user the library.
    const std::optional<GalleryLibrarySnapshot> read =
        GalleryLibrarySnapshot::decode(QByteArray::fromStdString(
            R"({"version":1,"workingSelection":{"orderedItems":[{"kind":"cloudPhoto","takenAt":"noon",)"
            R"("size":12.9,"modifiedAt":"2024-13-01T00:00:00.000"}],"modifiedAt":"later"},"history":[)" +
            albumWith(R"("deviceType":4)", R"("deviceType":9)") + "," +
            albumWith(R"("deviceType":4)", R"("deviceType":-2)") + "]}"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->workingSelection.size(), 1);
    const GalleryItem& item = read->workingSelection.front();
    EXPECT_EQ(item.kind, GalleryItemKind::DesktopFile);
    EXPECT_EQ(item.takenAt, std::nullopt);
    EXPECT_EQ(item.modifiedAt, std::nullopt);
    EXPECT_EQ(item.size, 12);
    EXPECT_EQ(read->modifiedAt, std::nullopt);
    // Asserted, because the lines below index into the list.
    ASSERT_EQ(read->recentAlbums.size(), 2);
    EXPECT_EQ(read->recentAlbums[0].targets.front().deviceType, DeviceType::ThisDevice);
    EXPECT_EQ(read->recentAlbums[1].targets.front().deviceType, DeviceType::Android);
    // The stored hash is taken as it stands.
    EXPECT_EQ(read->recentAlbums[0].selectionHash, QStringLiteral("h"));

    // A section that is null reads like an empty one.
    const std::optional<GalleryLibrarySnapshot> bare =
        GalleryLibrarySnapshot::decode(QByteArray(R"({"version":1,"workingSelection":null,"history":null})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, GalleryLibrarySnapshot{});
}

TEST(RecentAlbum, derivesItsTitleLastUseAndTargets) {
    // Copied, because the library it comes from is gone at the end of the statement.
    RecentAlbum album = smallLibrary().recentAlbums.front();
    EXPECT_EQ(album.lastUsedAt(), album.targets[0].lastUsedAt);
    // The sum over both targets, 2 + 1.
    EXPECT_EQ(album.totalUseCount(), 3);
    // No fingerprint is a search value too: it finds the target stored without one.
    EXPECT_EQ(album.findTarget(std::nullopt)->alias, QStringLiteral("Desk"));
    EXPECT_EQ(album.findTarget(QStringLiteral("ab12"))->alias, QStringLiteral("Den"));
    EXPECT_EQ(album.findTarget(QStringLiteral("zz")), std::nullopt);
    EXPECT_EQ(album.shownTitle(), QStringLiteral("Trip"));
    // A custom title is trimmed and goes before the generated one; if nothing is left after
    // trimming, the generated title shows again. withCustomTitle leaves album itself unchanged, so
    // both checks start from the same one.
    EXPECT_EQ(album.withCustomTitle(QStringLiteral("  Summer ")).shownTitle(), QStringLiteral("Summer"));
    EXPECT_EQ(album.withCustomTitle(QStringLiteral("   ")).shownTitle(), QStringLiteral("Trip"));
}

} // namespace

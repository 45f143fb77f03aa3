/*
 * Checks how the list of recent albums is trimmed, sorted and merged, and which title a new album
 * gets. Small builders make albums, targets and files from short strings and whole seconds, so
 * each case fits on a line, and the results are flattened to lists of ids or devices before they
 * are compared. An album carries one target per device it was shown on; trimming and merging work
 * on those targets, while titles depend on the files and on the titles that the existing albums
 * already use.
 */
#include "gallery/library/RecentAlbumsPolicy.h"
#include "gallery/library/AlbumTitle.h"

#include <gtest/gtest.h>

namespace {

// MicrosTimestamp counts microseconds, so at(7) holds 7,000,000; the tests can then order uses by
// small whole seconds.
MicrosTimestamp at(std::int64_t seconds) {
    return MicrosTimestamp(seconds * 1'000'000, false);
}

// A null fingerprint gives a target without one, which stands for this computer rather than for
// another device. Name and device type are the same for each target, so a test that cares about
// the alias sets it afterwards.
RecentAlbumTarget shownOn(const char* fingerprint, std::int64_t seconds, std::int64_t uses = 1) {
    return RecentAlbumTarget{fingerprint ? std::optional<QString>(QString::fromLatin1(fingerprint))
                                         : std::nullopt,
                             QStringLiteral("Den"), DeviceType::Mac, at(seconds), uses};
}

// The id doubles as selection hash, so albums with different ids do not count as duplicates until
// a test copies one hash to the other. Creation times are equal too, which leaves them out of the
// sorting unless a test changes one.
RecentAlbum albumOf(const char* id, QList<RecentAlbumTarget> targets, bool pinned = false) {
    RecentAlbum album;
    album.id = QString::fromLatin1(id);
    album.selectionHash = album.id;
    album.createdAt = at(0);
    album.pinned = pinned;
    album.targets = std::move(targets);
    return album;
}

QStringList idsOf(const QList<RecentAlbum>& albums) {
    QStringList ids;
    for (const RecentAlbum& album : albums)
        ids.append(album.id);
    return ids;
}

// Keeps the order of the targets, so a comparison checks their sorting as well; a target without a
// fingerprint appears as "this".
QStringList devicesOf(const RecentAlbum& album) {
    QStringList devices;
    for (const RecentAlbumTarget& target : album.targets)
        devices.append(target.fingerprint.value_or(QStringLiteral("this")));
    return devices;
}

TEST(RecentAlbumsPolicy, eachDeviceKeepsItsNewestUnpinnedAlbums) {
    struct Case {
        const char* name;
        QList<RecentAlbum> albums;
        int limit;
        QStringList kept;
    };
    // The results come back newest first with pinned albums in front: p was used at 0, before the
    // others, yet leads. A limit of 1 still keeps five albums. In the last case d has exactly five
    // albums, and a survives as the single one of this computer.
    const Case cases[] = {
        {"six on one device: the oldest goes",
         {albumOf("a", {shownOn("d", 1)}), albumOf("b", {shownOn("d", 2)}), albumOf("c", {shownOn("d", 3)}),
          albumOf("e", {shownOn("d", 4)}), albumOf("f", {shownOn("d", 5)}), albumOf("g", {shownOn("d", 6)})},
         5,
         {"g", "f", "e", "c", "b"}},
        {"the limit is at least five",
         {albumOf("a", {shownOn("d", 1)}), albumOf("b", {shownOn("d", 2)}), albumOf("c", {shownOn("d", 3)}),
          albumOf("e", {shownOn("d", 4)}), albumOf("f", {shownOn("d", 5)}), albumOf("g", {shownOn("d", 6)})},
         1,
         {"g", "f", "e", "c", "b"}},
        {"pinned albums neither count nor go",
         {albumOf("p", {shownOn("d", 0)}, true), albumOf("a", {shownOn("d", 1)}),
          albumOf("b", {shownOn("d", 2)}), albumOf("c", {shownOn("d", 3)}), albumOf("e", {shownOn("d", 4)}),
          albumOf("f", {shownOn("d", 5)})},
         5,
         {"p", "f", "e", "c", "b", "a"}},
        {"this computer is a device of its own",
         {albumOf("a", {shownOn(nullptr, 1)}), albumOf("b", {shownOn("d", 2)}),
          albumOf("c", {shownOn("d", 3)}), albumOf("e", {shownOn("d", 4)}), albumOf("f", {shownOn("d", 5)}),
          albumOf("g", {shownOn("d", 6)})},
         5,
         {"g", "f", "e", "c", "b", "a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(RecentAlbumsPolicy::trimRecents(c.albums, c.limit)), c.kept) << c.name;
}

TEST(RecentAlbumsPolicy, anAlbumThatDropsOutForOneDeviceStaysForTheOther) {
    QList<RecentAlbum> albums{albumOf("old", {shownOn("d", 1), shownOn("second", 1)})};
    // Five newer albums on d push "old" over that device's limit of five. The pointer from
    // qPrintable lives until the end of the statement, which is enough because albumOf copies the
    // text.
    for (int index = 2; index <= 6; ++index)
        albums.append(albumOf(qPrintable(QString::number(index)), {shownOn("d", index)}));
    const QList<RecentAlbum> trimmed = RecentAlbumsPolicy::trimRecents(albums, 5);
    ASSERT_EQ(trimmed.size(), 6);
    // Last in the list, since its remaining use at 1 is older than the uses at 2 to 6; just the
    // target on d was taken from it.
    EXPECT_EQ(trimmed.back().id, QStringLiteral("old"));
    EXPECT_EQ(devicesOf(trimmed.back()), QStringList{QStringLiteral("second")});
}

TEST(RecentAlbumsPolicy, sortsPinnedThenLastUseThenCreationThenId) {
    RecentAlbum newer = albumOf("n", {shownOn("d", 5)});
    RecentAlbum laterCreated = albumOf("z", {shownOn("d", 3)});
    laterCreated.createdAt = at(2);
    // Three albums share the last use at 3: z leads them because it was created at 2 rather than
    // 0, then a comes before b by id. The input has b before a, so keeping the input order would
    // not pass.
    QList<RecentAlbum> albums{albumOf("b", {shownOn("d", 3)}), albumOf("a", {shownOn("d", 3)}), newer,
                              albumOf("pinned", {shownOn("d", 1)}, true), laterCreated};
    RecentAlbumsPolicy::sortRecents(albums);
    EXPECT_EQ(idsOf(albums), (QStringList{"pinned", "n", "z", "a", "b"}));
}

TEST(RecentAlbumsPolicy, duplicatesBecomeOneAlbumWithTheTargetsOfBoth) {
    RecentAlbum first = albumOf("first", {shownOn("d", 5, 2), shownOn(nullptr, 1)});
    RecentAlbum second = albumOf("second", {shownOn("d", 7, 3), shownOn("other", 6)});
    // The shared selection hash is what makes these two albums duplicates; their ids stay
    // different.
    second.selectionHash = first.selectionHash;
    const RecentAlbum third = albumOf("third", {shownOn("d", 2)});

    // The two targets on d become one with 2 + 3 = 5 uses, last used at 7. That puts d before
    // "other" at 6 and this computer at 1. The album keeps the id of the first duplicate in the
    // list.
    const QList<RecentAlbum> merged = RecentAlbumsPolicy::mergeDuplicateAlbums({first, third, second});
    EXPECT_EQ(idsOf(merged), (QStringList{"first", "third"}));
    EXPECT_EQ(devicesOf(merged.front()), (QStringList{"d", "other", "this"}));
    EXPECT_EQ(merged.front().targets.front().useCount, 5);
    EXPECT_EQ(merged.front().targets.front().lastUsedAt, at(7));

    // Naming an id lets a later duplicate give its id to the merged album.
    const QList<RecentAlbum> preferring =
        RecentAlbumsPolicy::mergeDuplicateAlbums({first, third, second}, QStringLiteral("second"));
    EXPECT_EQ(idsOf(preferring), (QStringList{"second", "third"}));
}

TEST(RecentAlbumsPolicy, theLaterUseNamesAMergedDeviceAndEqualTimesKeepTheFirst) {
    RecentAlbumTarget renamed = shownOn("d", 9);
    renamed.alias = QStringLiteral("Renamed");
    RecentAlbumTarget sameTime = shownOn("d", 9);
    sameTime.alias = QStringLiteral("Same time");
    // The second list holds d twice, so entries within one list are merged too: 4 + 1 + 1 = 6
    // uses. "Renamed" wins with 9 over 1, and "Same time" does not replace it because its 9 is not
    // later.
    const QList<RecentAlbumTarget> merged =
        RecentAlbumsPolicy::mergeTargets({shownOn("d", 1, 4)}, {renamed, sameTime, shownOn(nullptr, 3)});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].alias, QStringLiteral("Renamed"));
    EXPECT_EQ(merged[0].useCount, 6);
    EXPECT_EQ(merged[1].fingerprint, std::nullopt);
}

// The display name is the part of the path after the last slash, so "/a/beach.jpg" gives
// "beach.jpg". Without an album argument the source album name stays unset.
GalleryItem file(const char* path, const char* album = nullptr) {
    GalleryItem item;
    item.path = QString::fromLatin1(path);
    item.displayName = item.path->section(QLatin1Char('/'), -1);
    if (album)
        item.sourceAlbumName = QString::fromLatin1(album);
    return item;
}

// Sets the generated title, the one that takes a name; a custom title is put on top with
// withCustomTitle.
RecentAlbum titled(const char* title) {
    RecentAlbum album = albumOf(title, {shownOn("d", 1)});
    album.generatedTitle = QString::fromLatin1(title);
    return album;
}

TEST(AlbumTitle, namesANewAlbumAfterWhereItsPhotosCameFrom) {
    struct Case {
        const char* name;
        QList<GalleryItem> items;
        QList<RecentAlbum> albums;
        const char* title;
    };
    // A single album name, a single file, a shared folder and exported photos keep their title
    // even when it is taken, and " Paris " loses its spaces. With several album names the first
    // gets the next free number: "Paris" and "Paris #2" are taken, so "Paris #3" follows.
    const Case cases[] = {
        {"one album name, even when taken",
         {file("/a/1.jpg", " Paris "), file("/b/2.jpg")},
         {titled("Paris")},
         "Paris"},
        {"several album names: the first",
         {file("/a/1.jpg", "Paris"), file("/a/2.jpg", "Rome")},
         {},
         "Paris"},
        {"several album names, the first taken",
         {file("/a/1.jpg", "Paris"), file("/a/2.jpg", "Rome")},
         {titled("Paris"), titled("Paris #2")},
         "Paris #3"},
        {"a custom title does not take a name",
         {file("/a/1.jpg", "Paris"), file("/a/2.jpg", "Rome")},
         {titled("Other").withCustomTitle(QStringLiteral("Paris"))},
         "Paris"},
        {"exported photos",
         {file("/x/uuid=1&code=2&library=3&type=4&mode=5"), file("/a/2.jpg")},
         {titled("Photos")},
         "Photos"},
        {"one file: its name", {file("/a/beach.jpg")}, {titled("beach.jpg")}, "beach.jpg"},
        {"files of one folder",
         {file("/p/Summer/1.jpg"), file("/q/Summer/2.jpg")},
         {titled("Summer")},
         "Summer"},
        {"two folders", {file("/p/Summer/1.jpg"), file("/p/Winter/2.jpg")}, {}, "Summer"},
        {"two folders, the first taken",
         {file("/p/Summer/1.jpg"), file("/p/Winter/2.jpg")},
         {titled("Summer")},
         "Summer + 2"},
        {"no folder names", {file("/1.jpg"), file("2.jpg")}, {titled("Photos")}, "Photos #2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(albumTitleFor(c.items, c.albums).toStdString(), c.title) << c.name;
}

} // namespace

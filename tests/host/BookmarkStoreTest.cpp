/*
 * Follows a bookmark from a file to base64 text and back to a path, with a count of open accesses
 * that resolving raises and stopping lowers. Each test gets a temporary folder and a store of its
 * own, so counts start empty. Tests make a bookmark, rename, replace or remove the file behind it,
 * then check path, stale flag, renewed text and counts together. Refusals come as exceptions and
 * are compared by code and message. The table at the end covers texts that must be refused, and
 * the last test fixes the JSON inside a bookmark.
 */
#include "host/BookmarkStore.h"
#include "ImageFixtures.h"
#include "host/BookmarkRecord.h"
#include "host/HostMethodError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

struct Failure {
    QString code;
    QString message;
};

// Turns only HostMethodError into a value. Another exception, such as a plain std::runtime_error
// that the store let through, leaves this function and fails the test instead of passing for a
// refusal. An empty result means the work did not throw.
std::optional<Failure> bookmarkFailureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const HostMethodError& error) {
        return Failure{error.code(), error.message()};
    }
    return std::nullopt;
}

class BookmarkStoreTest : public ::testing::Test {
protected:
    // The default bytes are no image: a bookmark must work whatever the file holds.
    QString file(const QString& name, const QByteArray& content = "photo") {
        return ImageFixtures::writeFile(folder_.path(), name, content);
    }

    QTemporaryDir folder_;
    BookmarkStore store_;
};

TEST_F(BookmarkStoreTest, aFreshBookmarkResolvesToItsFileUnchanged) {
    const QString path = file(QStringLiteral("beach.jpg"));
    const QString bookmark = BookmarkStore::createBookmark(path);
    const ResolvedBookmark resolved = store_.resolve(bookmark);
    // Comparing the whole struct shows that the same text is handed back, the access is started
    // and the bookmark is not stale.
    EXPECT_EQ(resolved, (ResolvedBookmark{path, bookmark, true, false}));
    EXPECT_EQ(store_.accesses().count(path), 1);
    // Standard base64 with padding and no line breaks.
    EXPECT_TRUE(decodeStrictBase64(bookmark).has_value());
    EXPECT_FALSE(bookmark.contains(QLatin1Char('\n')));
}

TEST_F(BookmarkStoreTest, aFileGivenANewNameIsFoundAndTheBookmarkRenewed) {
    const QString path = file(QStringLiteral("IMG_0001.jpg"));
    const QString bookmark = BookmarkStore::createBookmark(path);
    const QString renamed = folder_.path() + QStringLiteral("/Holiday 1.jpg");
    // A rename within one folder keeps device and inode, so the record still identifies the file
    // although its stored path leads nowhere.
    ASSERT_TRUE(QFile::rename(path, renamed));

    const ResolvedBookmark resolved = store_.resolve(bookmark);
    EXPECT_EQ(resolved.path, renamed);
    EXPECT_TRUE(resolved.stale);
    EXPECT_TRUE(resolved.accessStarted);
    EXPECT_NE(resolved.bookmarkData, bookmark);
    // The access is counted under the new path, which is the one App stops.
    EXPECT_EQ(store_.accesses().count(renamed), 1);
    EXPECT_EQ(store_.accesses().count(path), 0);
    // The renewed text must name the new path by itself, so that a caller who keeps it has nothing
    // to renew next time.
    const ResolvedBookmark again = store_.resolve(resolved.bookmarkData);
    EXPECT_EQ(again.path, renamed);
    EXPECT_FALSE(again.stale);
}

TEST_F(BookmarkStoreTest, aFileReplacedByAnotherAtItsPathIsStale) {
    const QString path = file(QStringLiteral("edited.jpg"), "before");
    const QString bookmark = BookmarkStore::createBookmark(path);
    // Editors save by writing a new file and renaming it over the old one: a new inode, the same path.
    const QString replacement = file(QStringLiteral(".edited.jpg.tmp"), "after");
    // QFile::rename does not overwrite an existing file, so the old one goes first. The
    // replacement was written before that and therefore cannot be given the inode number set free
    // here.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));

    const ResolvedBookmark resolved = store_.resolve(bookmark);
    EXPECT_EQ(resolved.path, path);
    EXPECT_TRUE(resolved.stale);
    EXPECT_NE(resolved.bookmarkData, bookmark);
    EXPECT_FALSE(store_.resolve(resolved.bookmarkData).stale);
}

TEST_F(BookmarkStoreTest, aMissingFileFailsToResolveAndStartsNothing) {
    const QString path = file(QStringLiteral("gone.jpg"));
    const QString bookmark = BookmarkStore::createBookmark(path);
    file(QStringLiteral("other.jpg"));
    ASSERT_TRUE(QFile::remove(path));

    // The neighbour other.jpg is still in the folder, so a search by inode finds a candidate that
    // it must turn down.
    const std::optional<Failure> failure = bookmarkFailureOf([&] { store_.resolve(bookmark); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, QStringLiteral("bookmark-resolve-failed"));
    EXPECT_EQ(failure->message, QStringLiteral("No such file or directory"));
    EXPECT_EQ(store_.accesses().size(), 0);
}

TEST_F(BookmarkStoreTest, accessesAreCountedUntilEachOneIsStopped) {
    const QString path = file(QStringLiteral("a.jpg"));
    const QString bookmark = BookmarkStore::createBookmark(path);
    store_.resolve(bookmark);
    store_.resolve(bookmark);
    EXPECT_EQ(store_.accesses().count(path), 2);
    store_.stop(path);
    EXPECT_EQ(store_.accesses().count(path), 1);
    store_.stop(path);
    EXPECT_EQ(store_.accesses().size(), 0);
    // A second stop, or one for a path never resolved, changes nothing.
    store_.stop(path);
    store_.stop(folder_.path() + QStringLiteral("/never.jpg"));
    EXPECT_EQ(store_.accesses().size(), 0);
    // The extra stops must not have pushed the count below zero: the next access counts as one.
    store_.resolve(bookmark);
    EXPECT_EQ(store_.accesses().count(path), 1);
}

TEST_F(BookmarkStoreTest, aStaleBookmarkWhoseRenewalFailsLeavesNoAccessOpen) {
    // The injected function takes the place of making the renewed bookmark. What it throws is a
    // plain std::runtime_error, whose text must come out as the message of a
    // bookmark-resolve-failed.
    BookmarkStore store([](const QString&) -> QString { throw std::runtime_error("Permission denied"); });
    const QString path = file(QStringLiteral("a.jpg"));
    const QString bookmark = BookmarkStore::createBookmark(path);
    // The file stays in its folder under another name, so it can be found and the failure comes
    // from the renewal.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));

    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<Failure> failure = bookmarkFailureOf([&] { store.resolve(bookmark); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, QStringLiteral("bookmark-resolve-failed"));
        EXPECT_EQ(failure->message, QStringLiteral("Permission denied"));
    }
    EXPECT_EQ(store.accesses().size(), 0);
}

struct TextCase {
    const char* name;
    QString text;
    const char* code;
};

class BookmarkTextTable : public ::testing::TestWithParam<TextCase> {};

// The code tells two stages apart. Text that is empty or not strict base64 is an invalid argument;
// good base64 whose bytes are not a version 1 record with path, device and inode fails in
// resolving.
TEST_P(BookmarkTextTable, onlyStrictBase64OfOurRecordIsAccepted) {
    const TextCase& c = GetParam();
    BookmarkStore store;
    const std::optional<Failure> failure = bookmarkFailureOf([&] { store.resolve(c.text); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, QString::fromLatin1(c.code));
    if (failure->code == QStringLiteral("invalid-arguments")) {
        EXPECT_EQ(failure->message, QStringLiteral("Bookmark data is required."));
    }
}

// Encodes the text without checking it, so a case can carry a wrong version or leave out a key.
QString recordText(const char* json) {
    return QString::fromLatin1(QByteArray(json).toBase64());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BookmarkTextTable,
    ::testing::Values(
        TextCase{"empty", QString(), "invalid-arguments"},
        TextCase{"lineBreak",
                 recordText(R"({"v":1,"path":"/a","dev":1,"ino":2})").insert(8, QLatin1Char('\n')),
                 "invalid-arguments"},
        TextCase{"foreignCharacter", QStringLiteral("eyJ2Ijox*"), "invalid-arguments"},
        TextCase{"unpadded", QStringLiteral("eyJ2IjoxfQ"), "invalid-arguments"},
        TextCase{"urlAlphabet", QStringLiteral("eyJ2Ijox-_=="), "invalid-arguments"},
        TextCase{"notJson", recordText("just some bytes"), "bookmark-resolve-failed"},
        TextCase{"otherVersion", recordText(R"({"v":2,"path":"/a","dev":1,"ino":2})"),
                 "bookmark-resolve-failed"},
        TextCase{"missingInode", recordText(R"({"v":1,"path":"/a","dev":1})"), "bookmark-resolve-failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookmarkRecord, jsonFormKeepsItsKeysInOrder) {
    const BookmarkRecord record{QStringLiteral("/home/ana/Fotos/März.jpg"), 2049, 1234567};
    // A QJsonObject would sort its keys and put dev first. The umlaut must come out as plain
    // UTF-8, not as an escape.
    EXPECT_EQ(writeJson(bookmarkRecordToJson(record)),
              QByteArray(R"({"v":1,"path":"/home/ana/Fotos/März.jpg","dev":2049,"ino":1234567})"));
    EXPECT_EQ(bookmarkRecordFromJson(bookmarkRecordToJson(record)), record);
    EXPECT_EQ(record.withPath(QStringLiteral("/b")).path, QStringLiteral("/b"));
}

} // namespace

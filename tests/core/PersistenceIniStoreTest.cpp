/*
 * Checks the preference store that keeps its values in an INI file, on real files in a temporary
 * folder. Writes are visible to reads at once and reach the file later, which is why the tests
 * wait for the returned task before they look at the disk. What was saved is checked by opening a
 * second store on a copy of the file. The tests also pin the access modes of file and folder, and
 * what happens when the folder cannot be made or a flush fails.
 */
#include "core/settings/IniPreferenceStore.h"
#include "core/settings/PreferenceStoreError.h"
#include "support/FileMode.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class PersistenceIniStoreTest : public ::testing::Test {
protected:
    // Two levels below the temporary folder and not created by the fixture, so opening a store has
    // to make the whole path.
    QString folder() const { return dir_.path() + QStringLiteral("/vorelt/vistrela"); }
    QString file() const { return folder() + QStringLiteral("/preferences.ini"); }

    // A store over a copy of the file: it has to parse what the first one wrote.
    std::shared_ptr<IniPreferenceStore> reopenedCopy() const {
        const QString copy = dir_.path() + QStringLiteral("/copy/preferences.ini");
        QDir().mkpath(dir_.path() + QStringLiteral("/copy"));
        // QFile::copy refuses to overwrite, and a test may call this more than once.
        QFile::remove(copy);
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a store.
        EXPECT_TRUE(QFile::copy(file(), copy));
        return IniPreferenceStore::open(copy);
    }

    // Each test gets a fresh fixture and thus its own folder, which is removed with it.
    QTemporaryDir dir_;
};

TEST_F(PersistenceIniStoreTest, OpeningCreatesAPrivateFileInAPrivateFolderBeforeAnyWrite) {
    const auto store = IniPreferenceStore::open(file());
    // Both modes are checked before the first write, so there is no moment when a value sits in a
    // file that others can read.
    EXPECT_EQ(fileModeOf(folder()), 0700u);
    EXPECT_EQ(fileModeOf(file()), 0600u);
    test::waitFor(store->write(QStringLiteral("key"), QStringLiteral("secret")));
    EXPECT_EQ(fileModeOf(file()), 0600u);
}

TEST_F(PersistenceIniStoreTest, OpeningTightensAFileAndFolderThatOthersCouldRead) {
    QDir().mkpath(folder());
    // Qt's permission flags use one hex digit each for owner, user, group and others, so this is
    // mode 0755.
    QFile::setPermissions(folder(), QFileDevice::Permissions(0x7755));
    {
        // The inner scope closes the file, so its content is on disk before the store opens it.
        QFile existing(file());
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("[General]\nalias=Desk\n");
    }
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const auto store = IniPreferenceStore::open(file());
    EXPECT_EQ(fileModeOf(folder()), 0700u);
    EXPECT_EQ(fileModeOf(file()), 0600u);
    // Tightening the modes keeps the existing content, and a key in the General section is read by
    // its bare name.
    EXPECT_EQ(store->readText(QStringLiteral("alias")), QStringLiteral("Desk"));
}

TEST_F(PersistenceIniStoreTest, AFileRemovedWhileRunningComesBackPrivate) {
    const auto store = IniPreferenceStore::open(file());
    test::waitFor(store->write(QStringLiteral("port"), qint64(8080)));
    ASSERT_TRUE(QFile::remove(file()));
    // The store has to create the file again here, and with the private mode rather than the
    // process default.
    test::waitFor(store->write(QStringLiteral("port"), qint64(8081)));
    EXPECT_EQ(fileModeOf(file()), 0600u);
    EXPECT_EQ(reopenedCopy()->readInt(QStringLiteral("port")), 8081);
}

TEST_F(PersistenceIniStoreTest, EveryKindSurvivesTheFile) {
    // Quotes, commas, semicolons, equals signs, backslashes and line breaks have a meaning in INI
    // files, so each must be escaped on writing and restored on reading.
    const QString awkwardText = QStringLiteral("Anna's Mac, \"Studio\" = 1; ümlaut \\ @start\nsecond line");
    const QStringList favourites{QStringLiteral(R"({"id":"a1","alias":"Desk, left","ip":null})"),
                                 QStringLiteral(R"({"id":"b2","alias":"Quote \" and \\ backslash"})")};
    const auto store = IniPreferenceStore::open(file());
    test::waitFor(store->write(QStringLiteral("flag"), false));
    // As a number this is 4,290,133,195, above the largest signed 32-bit value, so it survives
    // only if 64 bits are kept.
    test::waitFor(store->write(QStringLiteral("colour"), qint64(0xFFB63CCB)));
    test::waitFor(store->write(QStringLiteral("text"), awkwardText));
    // In Qt's INI format a leading @ introduces an encoded value; plain text that looks like one
    // must come back as text.
    test::waitFor(store->write(QStringLiteral("at"), QStringLiteral("@Variant(x)")));
    test::waitFor(store->write(QStringLiteral("list"), favourites));
    // A list of one entry looks much like a plain text in an INI file, and an empty list much like
    // a missing value. Both must still read as lists, while a key that was never written gives no
    // value.
    test::waitFor(store->write(QStringLiteral("single"), QStringList{favourites.at(0)}));
    test::waitFor(store->write(QStringLiteral("empty"), QStringList()));

    const auto reopened = reopenedCopy();
    EXPECT_EQ(reopened->readBool(QStringLiteral("flag")), false);
    EXPECT_EQ(reopened->readInt(QStringLiteral("colour")), qint64(0xFFB63CCB));
    EXPECT_EQ(reopened->readText(QStringLiteral("text")), awkwardText);
    EXPECT_EQ(reopened->readText(QStringLiteral("at")), QStringLiteral("@Variant(x)"));
    EXPECT_EQ(reopened->readTextList(QStringLiteral("list")), favourites);
    EXPECT_EQ(reopened->readTextList(QStringLiteral("single")), QStringList{favourites.at(0)});
    EXPECT_EQ(reopened->readTextList(QStringLiteral("empty")), QStringList());
    EXPECT_FALSE(reopened->readTextList(QStringLiteral("absent")).has_value());
    // A value of another kind reads as nothing.
    EXPECT_FALSE(reopened->readInt(QStringLiteral("text")).has_value());
    // A number is not converted to a truth value, even though it is not zero.
    EXPECT_FALSE(reopened->readBool(QStringLiteral("colour")).has_value());
}

TEST_F(PersistenceIniStoreTest, AReadRightAfterAWriteSeesTheValueBeforeItIsPersisted) {
    const auto store = IniPreferenceStore::open(file());
    bool persisted = false;
    // Sets the flag only once the write's task has finished. Task and pointer are parameters, so
    // the coroutine's frame holds its own copies while it is suspended.
    auto watch = [](QCoro::Task<> write, bool* done) -> QCoro::Task<> {
        co_await std::move(write);
        *done = true;
    };
    QCoro::Task<> watching = watch(store->write(QStringLiteral("alias"), QStringLiteral("Desk")), &persisted);
    EXPECT_EQ(store->readText(QStringLiteral("alias")), QStringLiteral("Desk"));
    // The value can be read already, but the write's task has not ended, so a caller that needs it
    // on disk must await the task.
    EXPECT_FALSE(persisted);
    test::waitFor(std::move(watching));
    EXPECT_TRUE(persisted);
    EXPECT_EQ(reopenedCopy()->readText(QStringLiteral("alias")), QStringLiteral("Desk"));
}

TEST_F(PersistenceIniStoreTest, RemoveAndClearReachTheFile) {
    const auto store = IniPreferenceStore::open(file());
    test::waitFor(store->write(QStringLiteral("a"), true));
    test::waitFor(store->write(QStringLiteral("b"), true));
    test::waitFor(store->remove(QStringLiteral("a")));
    // Each check opens a new copy, so it sees the file and not the first store's memory.
    EXPECT_FALSE(reopenedCopy()->contains(QStringLiteral("a")));
    EXPECT_TRUE(reopenedCopy()->contains(QStringLiteral("b")));
    test::waitFor(store->clear());
    EXPECT_FALSE(reopenedCopy()->contains(QStringLiteral("b")));
    EXPECT_EQ(fileModeOf(file()), 0600u);
}

TEST_F(PersistenceIniStoreTest, AFolderThatCannotBeMadeFailsTheOpening) {
    {
        // A plain file takes the place of the upper folder, so the path below it cannot be
        // created.
        QFile blocker(dir_.path() + QStringLiteral("/vorelt"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Written as try and catch because the message is checked too, not just the type.
    try {
        IniPreferenceStore::open(file());
        FAIL() << "opened a store under a file";
    } catch (const PreferenceStoreError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("initialising the preference store failed"));
    }
}

TEST_F(PersistenceIniStoreTest, AFailedFlushFailsItsWritesAndALaterFlushRecovers) {
    const auto store = IniPreferenceStore::open(file());
    test::waitFor(store->write(QStringLiteral("alias"), QStringLiteral("Desk")));
    // The folder gives way to a plain file, so neither the file nor its replacement can be written.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    {
        QFile blocker(folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The failure reaches the caller whose write was waiting on that flush.
    EXPECT_THROW(test::waitFor(store->write(QStringLiteral("port"), qint64(9000))), PreferenceStoreError);
    // A failed flush does not undo the write: the value stays in memory and still counts as
    // unsaved.
    EXPECT_EQ(store->readInt(QStringLiteral("port")), 9000);

    // With the blocking file gone, the folder can be made again.
    ASSERT_TRUE(QFile::remove(folder()));
    // Writing a different key is enough to save the earlier port as well, since the flush writes
    // what the store holds in memory.
    test::waitFor(store->write(QStringLiteral("mdns_scan"), false));
    const auto reopened = reopenedCopy();
    EXPECT_EQ(reopened->readInt(QStringLiteral("port")), 9000);
    EXPECT_EQ(reopened->readBool(QStringLiteral("mdns_scan")), false);
    EXPECT_EQ(fileModeOf(file()), 0600u);
}

} // namespace

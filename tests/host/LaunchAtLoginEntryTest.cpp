/*
 * Checks the desktop entry file that starts the program at login, using real files in a temporary
 * folder. Most tests switch an entry on or off and read the file back with keyOf and parseExec,
 * which work independently of the class under test. Others overwrite the file by hand to see how
 * isEnabled judges foreign content. The last test sends the same switch through a method channel
 * and the host's handler, including a write that fails.
 */
#include "host/LaunchAtLoginEntry.h"
#include "core/autostart/AutoStart.h"
#include "core/channel/MethodChannel.h"
#include "host/BookmarkStore.h"
#include "host/FileSelectionDialog.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostChannelHandler.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A reader of the Exec key as freedesktop.org session starters read it: undo
// the string escapes, split into arguments by the quoting rules, then turn "%%" into "%".
QStringList parseExec(const QString& value) {
    // The two passes must run in this order, since the quoting rules apply to the text left after
    // the string escapes. A single backslash inside a quoted argument stands in the file as four:
    // the first pass leaves two, the second leaves one.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            // An unknown escape keeps its backslash, so that a pair such as backslash and dollar
            // sign reaches the quoting pass intact. A lone backslash at the very end has no
            // partner and is copied as it is.
            const QChar next = value[++i];
            if (next == QLatin1Char('s'))
                unescaped += QLatin1Char(' ');
            else if (next == QLatin1Char('n'))
                unescaped += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                unescaped += QLatin1Char('\t');
            else if (next == QLatin1Char('r'))
                unescaped += QLatin1Char('\r');
            else if (next == QLatin1Char('\\'))
                unescaped += QLatin1Char('\\');
            else
                unescaped += QLatin1Char('\\') + QString(next);
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument from no argument at all: a pair of quotes sets it and yields
    // an empty string, while extra spaces between arguments add nothing.
    bool started = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            // Inside quotes a backslash is dropped only before a double quote, backtick, dollar
            // sign or another backslash. Before other characters it is kept as text.
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size() &&
                QStringLiteral("\"`$\\").contains(unescaped[i + 1]))
                current += unescaped[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char(' ')) {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments.append(current);
    // Percent signs are undone last and per argument, so they play no part in splitting: "100%%
    // Vistrela" in quotes stays one argument and becomes "100% Vistrela".
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

// Returns the raw text after the first line that begins with the key and an equals sign, with
// escapes still in place. Groups are ignored, so in a file with several groups the first match
// wins. An empty result can mean no file, no such key or an empty value.
QString keyOf(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        // The equals sign is part of the prefix, so that asking for "Name" does not match a longer
        // key that starts the same way.
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The assertion leaves only this function, so a test goes on after a failed open, with the failure
// recorded. The file is closed on return, which puts the text on disk before the entry reads it.
// The parent folder must exist.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Googletest builds a new fixture for each test, so each one starts with its own empty folder,
// which is deleted with the fixture. The autostart subfolder is not made here: either the entry
// creates it or the test does.
class LaunchAtLoginEntryTest : public ::testing::Test {
protected:
    QString entryPath() const {
        return folder_.path() + QStringLiteral("/autostart/com.vorelt.vistrela.desktop");
    }
    QString formerEntryPath() const {
        return folder_.path() + QStringLiteral("/autostart/vorelt.vistrela.desktop");
    }

    QTemporaryDir folder_;
};

// The fixture derives from the plain Test class, so the parameter has to come from
// WithParamInterface. Each path therefore also gets a folder of its own.
class ProgramPathTable : public LaunchAtLoginEntryTest, public ::testing::WithParamInterface<const char*> {};

// A round trip: however the path was escaped in the file, a session starter must end up with
// exactly two arguments, the untouched path and the flag.
TEST_P(ProgramPathTable, execParsesBackToTheProgramAndTheStartFlag) {
    const QString program = QString::fromUtf8(GetParam());
    const LaunchAtLoginEntry entry(entryPath(), program);
    entry.setEnabled(true);
    EXPECT_TRUE(entry.isEnabled());
    const QString exec = keyOf(entryPath(), QStringLiteral("Exec"));
    EXPECT_EQ(parseExec(exec), (QStringList{program, QStringLiteral("-startup")})) << exec.toStdString();
}

// The paths cover a plain one, one with spaces and a percent sign, one with the four characters
// that need a backslash inside quotes, and one with non-ASCII letters and text that looks like
// field codes. The lambda names the cases path0 to path3, because test names cannot contain
// slashes or spaces.
INSTANTIATE_TEST_SUITE_P(Paths, ProgramPathTable,
                         ::testing::Values("/opt/vistrela/bin/Vistrela",
                                           "/home/ana/My Apps/100% Vistrela/Vistrela",
                                           "/home/ana/$HOME/`id`/\"quoted\"/back\\slash/Vistrela",
                                           "/home/ana/Programme/Größe %u %f/Vistrela"),
                         [](const auto& info) { return "path" + std::to_string(info.index); });

TEST_F(LaunchAtLoginEntryTest, writesADesktopEntryAndRemovesItAgain) {
    const LaunchAtLoginEntry entry(entryPath(), QStringLiteral("/opt/Vistrela"));
    EXPECT_FALSE(entry.isEnabled());
    entry.setEnabled(true);
    EXPECT_EQ(keyOf(entryPath(), QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keyOf(entryPath(), QStringLiteral("Name")), QStringLiteral("Vistrela"));
    EXPECT_EQ(keyOf(entryPath(), QStringLiteral("X-GNOME-Autostart-enabled")), QStringLiteral("true"));
    EXPECT_EQ(keyOf(entryPath(), QStringLiteral("Terminal")), QStringLiteral("false"));
    // The session's list of start-up programs shows it as the application menu does.
    EXPECT_EQ(keyOf(entryPath(), QStringLiteral("Icon")), QStringLiteral("com.vorelt.vistrela"));
    EXPECT_EQ(keyOf(entryPath(), QStringLiteral("Comment")),
              QStringLiteral("Show photo slideshows on nearby computers over the local network"));
    // Enabling twice leaves one entry as it was.
    entry.setEnabled(true);
    EXPECT_TRUE(entry.isEnabled());
    entry.setEnabled(false);
    // Switching off deletes the file instead of marking it as disabled.
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_FALSE(entry.isEnabled());
    // Switching off with no file left must pass quietly; an exception here would fail the test.
    entry.setEnabled(false);
}

// An entry under the name that earlier versions used would start the program a second time at login.
TEST_F(LaunchAtLoginEntryTest, writingOrRemovingTheEntryRemovesOneOfTheFormerName) {
    const LaunchAtLoginEntry entry(entryPath(), QStringLiteral("/usr/bin/vistrela"), formerEntryPath());
    // The former file is planted again in each round, because the round before has removed it. In
    // the second round the current entry still exists from the first, so both files have to go.
    for (const bool enable : {true, false}) {
        ASSERT_TRUE(QDir().mkpath(folder_.path() + QStringLiteral("/autostart")));
        writeText(formerEntryPath(), "[Desktop Entry]\nType=Application\nExec=/opt/Vistrela -startup\n");
        entry.setEnabled(enable);
        EXPECT_FALSE(QFile::exists(formerEntryPath())) << "enable " << enable;
        EXPECT_EQ(entry.isEnabled(), enable);
    }
}

TEST_F(LaunchAtLoginEntryTest, anEntrySwitchedOffByTheDesktopCountsAsOff) {
    const LaunchAtLoginEntry entry(entryPath(), QStringLiteral("/opt/Vistrela"));
    entry.setEnabled(true);
    // The replaced text keeps the Exec line for this same program, so only the added key can turn
    // the answer to off.
    writeText(entryPath(),
              "[Desktop Entry]\nType=Application\nExec=\"/opt/Vistrela\" -startup\nHidden=true\n");
    EXPECT_FALSE(entry.isEnabled());
    writeText(entryPath(),
              "[Desktop Entry]\nExec=\"/opt/Vistrela\" -startup\nX-GNOME-Autostart-enabled=false\n");
    EXPECT_FALSE(entry.isEnabled());
    // The keys count only in the main group.
    writeText(entryPath(),
              "[Desktop Entry]\nExec=\"/opt/Vistrela\" -startup\n[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(entry.isEnabled());
}

// The program moved (another checkout, another package): the entry left behind starts the old path, or
// nothing at all, so it counts as off, and switching on writes it for this program again.
TEST_F(LaunchAtLoginEntryTest, anEntryThatStartsAnotherProgramPathCountsAsOff) {
    // Both objects use the same file and differ only in the program path, as the old and new
    // installations would.
    const LaunchAtLoginEntry moved(entryPath(), QStringLiteral("/opt/old/Vistrela"));
    moved.setEnabled(true);
    const LaunchAtLoginEntry entry(entryPath(), QStringLiteral("/opt/new/Vistrela"));
    EXPECT_FALSE(entry.isEnabled());
    // The second case would parse to the right program and flag, yet it counts as off because its
    // path lacks the quotes. Comparing the parsed arguments alone would therefore not satisfy this
    // table.
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\n", false},
        {"[Desktop Entry]\nExec=/opt/new/Vistrela -startup\n", false},
        // Only the main group's Exec is what the session starts.
        {"[Desktop Entry]\nExec=\"/opt/new/Vistrela\" -startup\n"
         "[Desktop Action x]\nExec=\"/opt/old/Vistrela\"\n",
         true},
    };
    for (const auto& c : cases) {
        writeText(entryPath(), c.text);
        EXPECT_EQ(entry.isEnabled(), c.enabled) << c.text;
    }
    // The file holds one Exec in its main group, so the last writer takes it over: after both
    // calls the new path is on and the old one off.
    moved.setEnabled(true);
    entry.setEnabled(true);
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_FALSE(moved.isEnabled());
    EXPECT_EQ(parseExec(keyOf(entryPath(), QStringLiteral("Exec"))),
              (QStringList{QStringLiteral("/opt/new/Vistrela"), QStringLiteral("-startup")}));
}

TEST_F(LaunchAtLoginEntryTest, aFolderThatCannotBeMadeIsAnError) {
    // A file where the autostart folder should be: no folder can be made there, even for root.
    writeText(folder_.path() + QStringLiteral("/autostart"), "not a folder");
    const LaunchAtLoginEntry entry(entryPath(), QStringLiteral("/opt/Vistrela"));
    // The error must reach the caller as an exception. The channel test at the end sets up the
    // same obstacle to follow such a failure up to App.
    EXPECT_THROW(entry.setEnabled(true), std::runtime_error);
    EXPECT_FALSE(entry.isEnabled());
}

// Uses no temporary folder, because it only compares the path. It must not call setEnabled, which
// would act on the real autostart folder of whoever runs the tests.
TEST(LaunchAtLoginEntryForThisProgram, livesInTheUsersAutostartFolder) {
    const LaunchAtLoginEntry entry = LaunchAtLoginEntry::forThisProgram();
    // The file is named after the desktop id, as the program's menu entry is.
    EXPECT_EQ(entry.entryPath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                     QStringLiteral("/autostart/com.vorelt.vistrela.desktop"));
}

// Fills the place of the dialog that the picker needs and answers at once with no files, so no
// window opens.
class NoDialog : public FileSelectionDialog {
public:
    void selectFiles(const QStringList&, Done done) override { done({}); }
};

// The settings switch from App down to the entry file, through the real channel handler.
TEST_F(LaunchAtLoginEntryTest, theSettingReachesTheEntryThroughTheChannel) {
    const LaunchAtLoginEntry entry(entryPath(), QStringLiteral("/opt/My Apps/Vistrela"));
    GalleryPhotoPicker picker(std::make_unique<NoDialog>());
    BookmarkStore bookmarks;
    GalleryRenditionMaker renditions;
    HostChannelHandler handler(HostChannelParts{[] { return false; }, entry, picker, bookmarks, renditions});
    MethodChannel& channel = MethodChannel::named(QStringLiteral("test.launch-at-login"));
    // The lambda refers to the local handler, so the channel has to let go of it before the test
    // returns. The empty handler set in the last line does that.
    channel.setHandler(
        [&handler](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
            handler.handle(method, arguments, respond);
        });

    EXPECT_TRUE(test::waitFor(applyAutostart(true, HostChannelClient(channel))));
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_TRUE(test::waitFor(applyAutostart(false, HostChannelClient(channel))));
    EXPECT_FALSE(QFile::exists(entryPath()));

    // A write that fails shows as a failure in App, not as a switch that worked.
    ASSERT_TRUE(QDir(folder_.path() + QStringLiteral("/autostart")).removeRecursively());
    // The folder had to be removed first, since a file cannot take the name of an existing folder.
    writeText(folder_.path() + QStringLiteral("/autostart"), "not a folder");
    // Capturing starts just before the failing call, so the count of one belongs to this attempt
    // alone.
    LogCapture log;
    EXPECT_FALSE(test::waitFor(applyAutostart(true, HostChannelClient(channel))));
    EXPECT_EQ(log.count(QStringLiteral("AutoStartHelper"), QStringLiteral("Could not init auto start")), 1);
    channel.setHandler({});
}

} // namespace

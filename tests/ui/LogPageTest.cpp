/*
 * Covers the network log page: the list of lines, copying them, the system report and the reset.
 * The controller gets its sources through a Dependencies value, which a test may change before it
 * builds the page. What the page did is then read from the world's desktop (copied texts),
 * navigator (infos, errors, questions) and store. The log has a fake clock, so its time stamps are
 * known in advance.
 */
#include "core/netlog/NetworkLogNotifier.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/settings/LogLinesModel.h"
#include "ui/settings/LogPageController.h"
#include "ui/settings/SystemInformation.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QGuiApplication>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;
using settings_test::SettingsTestWorld;

// Takes the time as local, so a stamp formatted in local time shows the same hour, minute and
// second as given here.
std::chrono::system_clock::time_point localTime(int hour, int minute, int second) {
    const QDateTime moment(QDate(2026, 3, 1), QTime(hour, minute, second), Qt::LocalTime);
    return std::chrono::system_clock::time_point(std::chrono::seconds(moment.toSecsSinceEpoch()));
}

// The log page over a world whose log runs on a clock of its own, from 09:05:03 local time.
class LogPageTest : public ::testing::Test {
protected:
    // Returns the world's own dependencies with the log replaced by the fixture's. It is a fresh
    // value on each call, so a test can alter it without affecting another page.
    LogPageController::Dependencies dependencies() {
        LogPageController::Dependencies page = world.screens().settingsTab.logPage;
        page.networkLog = log;
        return page;
    }

    SettingsTestWorld world;
    // Declared before the log, whose initializer takes this clock.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(localTime(9, 5, 3));
    std::shared_ptr<NetworkLogNotifier> log = std::make_shared<NetworkLogNotifier>(clock);
};

TEST_F(LogPageTest, copiesTheLinesWithTheirTimesAndNoFinalLineBreakInEveryLanguage) {
    log->addLog(u"a"_s);
    // 09:05:03 plus 5 h 5 min 56 s is 14:10:59, the second stamp expected below.
    clock->advance(std::chrono::hours(5) + std::chrono::minutes(5) + std::chrono::seconds(56));
    log->addLog(u"b"_s);
    LogPageController page(dependencies());

    test::waitFor(page.copyLogText());
    // The Arabic catalog is awaited before the locale is selected. Setting QLocale's default as
    // well would expose any stamp formatted through it, because the copied lines must be the same
    // in both languages.
    test::waitFor(ensureTextCatalog(AppLocale::Ar));
    test::waitFor(localeSettings().selectLocale(AppLocale::Ar));
    QLocale::setDefault(QLocale(u"ar"_s));
    test::waitFor(page.copyLogText());
    // Read while Arabic is still selected, as currentTexts follows the locale and would give
    // English after the switch below.
    const QString copiedInArabic = currentTexts().common().copiedToClipboard();
    // The default QLocale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
    test::waitFor(localeSettings().selectLocale(AppLocale::En));

    const QString expected = u"[09:05:03] a\n[14:10:59] b"_s;
    EXPECT_EQ(world.desktop->copied, (QStringList{expected, expected}));
    // Were the two texts equal, the comparison of the messages could not show that the language
    // was followed.
    EXPECT_NE(copiedInArabic, u"Copied to clipboard"_s);
    EXPECT_EQ(world.navigator.infos, (QStringList{u"Copied to clipboard"_s, copiedInArabic}));
    // The time role ends in a blank, so time and text joined give the copied line.
    EXPECT_EQ(page.lines()->index(1, 0).data(LogLinesModel::TimeRole).toString(), u"[14:10:59] "_s);
    EXPECT_EQ(page.lines()->index(1, 0).data(LogLinesModel::TextRole).toString(), u"b"_s);
}

TEST_F(LogPageTest, clearEmptiesTheLogAndAnEmptyLogCopiesNothing) {
    log->addLog(u"[TCP] started"_s);
    LogPageController page(dependencies());
    // The tester checks the model's signals and indexes at each change and aborts on a breach of
    // Qt's model rules.
    QAbstractItemModelTester tester(page.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(page.logEmpty());
    page.clearLog();
    EXPECT_TRUE(page.logEmpty());
    EXPECT_EQ(page.lines()->rowCount(), 0);
    test::waitFor(page.copyLogText());
    EXPECT_TRUE(world.desktop->copied.isEmpty());
    // The list must still follow the log after it was cleared.
    log->addLog(u"again"_s);
    EXPECT_EQ(page.lines()->rowCount(), 1);
}

// The log keeps 300 lines. Of 305 numbered from 0, the first five go, so row 0 holds "5" and row
// 299 holds "304". Each goes as a row removal of its own, five signals in all. A model reset would
// make an attached view start over, so none may occur.
TEST_F(LogPageTest, theLinesFollowTheLogAsItRollsOffItsFront) {
    LogPageController page(dependencies());
    QAbstractItemModelTester tester(page.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    int removed = 0;
    int reset = 0;
    QObject::connect(page.lines(), &QAbstractItemModel::rowsRemoved, [&removed] { ++removed; });
    QObject::connect(page.lines(), &QAbstractItemModel::modelReset, [&reset] { ++reset; });
    for (int line = 0; line < 305; ++line)
        log->addLog(QString::number(line));
    EXPECT_EQ(page.lines()->rowCount(), 300);
    EXPECT_EQ(page.lines()->index(0, 0).data(LogLinesModel::TextRole).toString(), u"5"_s);
    EXPECT_EQ(page.lines()->index(299, 0).data(LogLinesModel::TextRole).toString(), u"304"_s);
    EXPECT_EQ(removed, 5);
    EXPECT_EQ(reset, 0);
}

// A missing key gives a text of its own, which cannot be mistaken for the "-" of a fact that has
// no value.
QString valueOf(const QList<InfoRow>& rows, const QString& key) {
    for (const InfoRow& row : rows) {
        if (row.key == key)
            return row.value;
    }
    return u"(no row)"_s;
}

TEST_F(LogPageTest, theReportHasItsEightRowsInOrderWithTheCommandLineAndNoAddress) {
    LogPageController::Dependencies with = dependencies();
    with.arguments = {u"-v"_s, u"/startup"_s};
    LogPageController page(with);

    const QList<InfoRow> rows = page.shownInfoRows();
    EXPECT_EQ(valueOf(rows, u"ip"_s), u"-"_s);
    EXPECT_EQ(valueOf(rows, u"commandLine"_s), u"/opt/vistrela/Vistrela -v /startup"_s);
    EXPECT_EQ(valueOf(rows, u"os"_s), u"Linux\nTest OS 1\nen_US"_s);
    EXPECT_EQ(valueOf(rows, u"systemInfo"_s), u"{hostName: test-host}"_s);

    test::waitFor(page.copyReport());
    ASSERT_EQ(world.desktop->copied.size(), 1);
    const SettingsState& settings = world.container->get(settingsProvider).state();
    // Each row is its title, a line break and its value, with an empty line between rows. The
    // settings come from the live state, since their text depends on the record's fields.
    const QString expected =
        u"Device name\nTest Desk\n\nIP\n-\n\nPort\n41287\n\nOS\nLinux\nTest OS 1\nen_US\n\n"
        u"Command line\n/opt/vistrela/Vistrela -v /startup\n\nSystem info\n{hostName: test-host}\n\n"
        u"Displays\n"
        u"{\"id\":0,\"name\":\"Screen\",\"size\":{\"width\":1920,\"height\":1080},"
        u"\"visiblePosition\":{\"dx\":0,\"dy\":0},\"visibleSize\":{\"width\":1920,\"height\":1050},"
        u"\"scaleFactor\":1.0}\n\nSettings\n"_s +
        settingsSummaryText(settings);
    EXPECT_EQ(world.desktop->copied.first(), expected);
    EXPECT_EQ(world.navigator.infos, QStringList{u"Copied to clipboard"_s});
    // The record's own text form, without its frame.
    EXPECT_EQ(u"SettingsState("_s + settingsSummaryText(settings).mid(1).chopped(1) + u")"_s,
              settings.toString());
}

// A source that throws turns its row into a dash but stops the copying altogether, and no "copied"
// message appears. A missing address, by contrast, is an ordinary "-" and the report is still
// copied.
TEST_F(LogPageTest, factsThatCannotBeReadShowADashAndCopyNothing) {
    LogPageController::Dependencies with = dependencies();
    with.systemInfo = []() -> SystemInfoEntries { throw std::runtime_error("no figures"); };
    LogPageController page(with);
    EXPECT_EQ(valueOf(page.shownInfoRows(), u"systemInfo"_s), u"-"_s);
    test::waitFor(page.copyReport());
    EXPECT_TRUE(world.desktop->copied.isEmpty());
    EXPECT_TRUE(world.navigator.infos.isEmpty());
}

TEST(LogReportTest, textsForms) {
    EXPECT_EQ(ipAddressesText({u"192.168.1.4"_s, u"10.0.0.2"_s}), u"192.168.1.4\n10.0.0.2"_s);
    EXPECT_EQ(commandLineText(u"/usr/bin/vistrela"_s, {}), u"/usr/bin/vistrela"_s);
    // Unknown positions and sizes are written as null, and the whole scale 2 keeps its decimal as
    // 2.0.
    const DisplayDescription unknown{1, u"HDMI-1"_s, QSize(800, 600), std::nullopt, std::nullopt, 2};
    EXPECT_EQ(
        displaysText({unknown}),
        u"{\"id\":1,\"name\":\"HDMI-1\",\"size\":{\"width\":800,\"height\":600},\"visiblePosition\":null,"
        u"\"visibleSize\":null,\"scaleFactor\":2.0}"_s);
    EXPECT_EQ(systemReportText({{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}}), u"A\n1\n\nB\n2"_s);
}

TEST(SystemInformationTest, namesThisComputerButNeverItsMachineId) {
    const SystemInfoEntries entries = readSystemInfo();
    QStringList keys;
    for (const auto& [key, value] : entries) {
        keys.append(key);
        EXPECT_FALSE(value.isEmpty()) << key.toStdString();
    }
    // Only the first five keys and their order are fixed; others may follow them.
    EXPECT_EQ(keys.mid(0, 5),
              (QStringList{u"hostName"_s, u"kernelVersion"_s, u"arch"_s, u"activeCPUs"_s, u"memorySize"_s}));
    const QString machineId = QString::fromLatin1(QSysInfo::machineUniqueId());
    // The id can be empty on some systems, and every text contains an empty one, so the check is
    // made only when there is an id.
    if (!machineId.isEmpty()) {
        EXPECT_FALSE(systemInfoText(entries).contains(machineId));
    }
    EXPECT_EQ(readDisplays().size(), QGuiApplication::screens().size());
}

// Answering no leaves the store without a single write, not merely with the same keys. The
// recorded question joins title and warning with " / ".
TEST_F(LogPageTest, resetAsksFirstAndCancelKeepsEverything) {
    LogPageController page(dependencies());
    world.navigator.answer = false;
    const QStringList keysBefore = world.store->keys();
    test::waitFor(page.reset());
    EXPECT_EQ(world.navigator.questions,
              QStringList{u"Reset settings?"_s + u" / "_s + currentTexts().settings().resetWarning()});
    EXPECT_EQ(world.store->keys(), keysBefore);
    EXPECT_TRUE(world.store->changes().isEmpty());
}

// The user agrees this time, so the reset reaches the store, and its failure is reported once.
TEST_F(LogPageTest, aFailedResetIsShown) {
    LogPageController page(dependencies());
    world.navigator.answer = true;
    world.store->failWrites(true);
    test::waitFor(page.reset());
    EXPECT_EQ(world.navigator.errors.size(), 1);
}

} // namespace

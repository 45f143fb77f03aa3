/*
 * Checks that initTray sets up the icon by a fixed sequence of calls on its host, with labels in
 * the current language, and that a failing call ends the sequence with one logged warning instead
 * of an exception. The fake host records the calls, and the parameterized suite makes each of the
 * four fail in turn. The names and text forms of TrayEntry are checked without a host.
 */
#include "core/tray/TrayEntry.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "support/FakeTrayIcon.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/tray/InitTray.h"

#include <QPixmap>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace Qt::StringLiterals;

class TrayInitTest : public ::testing::Test {
protected:
    // The language outlives the fixture, so English is put back; the German test would otherwise
    // change the labels that other tests expect.
    ~TrayInitTest() override { test::waitFor(localeSettings().selectLocale(AppLocale::En)); }

    QStringList labels() const {
        QStringList result;
        for (const TrayIconHost::MenuItem& item : tray_.items)
            result << item.label;
        return result;
    }

    FakeTrayIcon tray_;
};

TEST_F(TrayInitTest, buildsTheIconFromARemovedOneWithTheMenuInTheCurrentLanguage) {
    initTray(&tray_);

    // The removal comes first even when no icon exists yet, so a first call and a rebuild take the
    // same path.
    EXPECT_EQ(tray_.calls, QStringList({u"destroy"_s, u"setIcon"_s, u"setContextMenu"_s, u"setTooltip"_s}));
    EXPECT_TRUE(tray_.exists);
    EXPECT_EQ(tray_.icon, trayIconPath);
    EXPECT_EQ(tray_.tooltip, u"Vistrela"_s);
    const QList<TrayIconHost::MenuItem> expected = {{u"open"_s, currentTexts().tray().showApp()},
                                                    {u"close"_s, currentTexts().tray().quit()}};
    EXPECT_EQ(tray_.items, expected);
    // The expected items above come from the same texts as the menu, so the literals are what
    // proves the language.
    EXPECT_EQ(labels(), QStringList({u"Show Vistrela"_s, u"Quit"_s}));
}

TEST_F(TrayInitTest, theIconImageIsAResourceOfTheProgram) {
    const QPixmap image(trayIconPath);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(36, 36));
    EXPECT_TRUE(image.hasAlphaChannel());
}

// A rebuild after a language change: still one icon (removed before it is set again), new labels.
TEST_F(TrayInitTest, aSecondCallLeavesOneIconWithTheNewLanguagesLabels) {
    initTray(&tray_);
    test::waitFor(localeSettings().selectLocale(AppLocale::De));
    // Leaves only the second call's steps to compare.
    tray_.calls.clear();

    initTray(&tray_);

    EXPECT_EQ(tray_.calls, QStringList({u"destroy"_s, u"setIcon"_s, u"setContextMenu"_s, u"setTooltip"_s}));
    EXPECT_TRUE(tray_.exists);
    EXPECT_EQ(labels(), QStringList({u"Vistrela anzeigen"_s, u"Beenden"_s}));
    // The keys stay the same in each language; only the labels change.
    EXPECT_EQ(tray_.items.at(0).key, u"open"_s);
    EXPECT_EQ(tray_.items.at(1).key, u"close"_s);
    EXPECT_EQ(tray_.tooltip, u"Vistrela"_s);
}

// A missing host is no failure: it returns without the warning that a failing call logs.
TEST_F(TrayInitTest, doesNothingWithoutATrayHost) {
    LogCapture log;
    initTray(nullptr);
    EXPECT_TRUE(log.records().isEmpty());
}

// The call is both what the fake fails on and the name of the test. The calls made include the
// failing one, which the fake records before it fails.
struct FailingStep {
    std::string call;
    QStringList callsMade;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the type.
void PrintTo(const FailingStep& step, std::ostream* out) {
    *out << step.call;
}

class TrayInitFailureTest : public TrayInitTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(TrayInitFailureTest, logsTheFailureAndSkipsTheRemainingSteps) {
    tray_.failOn = QString::fromStdString(GetParam().call);
    LogCapture log;

    EXPECT_NO_THROW(initTray(&tray_));

    EXPECT_EQ(tray_.calls, GetParam().callsMade);
    // Has to be an ASSERT, as the last record is read next and the list must not be empty.
    ASSERT_EQ(log.count(u"TrayHelper"_s, u"Failed to init tray"_s), 1);
    const LogRecord& record = log.records().constLast();
    EXPECT_EQ(record.level, LogLevel::Warning);
    EXPECT_EQ(record.error, u"tray call failed: "_s + tray_.failOn);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TrayInitFailureTest,
    ::testing::Values(FailingStep{"destroy", {u"destroy"_s}},
                      FailingStep{"setIcon", {u"destroy"_s, u"setIcon"_s}},
                      FailingStep{"setContextMenu", {u"destroy"_s, u"setIcon"_s, u"setContextMenu"_s}},
                      FailingStep{"setTooltip",
                                  {u"destroy"_s, u"setIcon"_s, u"setContextMenu"_s, u"setTooltip"_s}}),
    [](const ::testing::TestParamInfo<FailingStep>& info) { return info.param.call; });

TEST(TrayEntry, namesAndTextForms) {
    EXPECT_EQ(trayEntryName(TrayEntry::Open), u"open"_s);
    EXPECT_EQ(trayEntryName(TrayEntry::Close), u"close"_s);
    EXPECT_EQ(trayEntryText(TrayEntry::Open), u"TrayEntry.open"_s);
    EXPECT_EQ(trayEntryText(TrayEntry::Close), u"TrayEntry.close"_s);
    EXPECT_EQ(trayEntryFromName(u"open"_s), TrayEntry::Open);
    EXPECT_EQ(trayEntryFromName(u"close"_s), TrayEntry::Close);
    // Only the exact name is read back: no other case, no text form, no menu label.
    for (const QString& other : {u""_s, u"Open"_s, u"TrayEntry.open"_s, u"quit"_s})
        EXPECT_EQ(trayEntryFromName(other), std::nullopt) << other.toStdString();
}

} // namespace

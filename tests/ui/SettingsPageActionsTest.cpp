/*
 * Runs the settings page's actions for launch at login, the limit on recent albums and clearing
 * them, and checks the stored keys, the calls made to the recents and what the navigator showed or
 * asked. Launch at login goes over the host method channel, where the fixture plays the host and
 * the parameter chooses how it answers. The other two actions work on the fakes of a
 * SettingsTestWorld alone.
 */
#include "core/channel/MethodChannel.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/settings/SettingsPageController.h"

#include <gtest/gtest.h>

namespace {

using settings_test::SettingsTestWorld;

MethodChannel& hostChannel() {
    return MethodChannel::named(QString::fromLatin1(MethodChannel::hostChannelName));
}

// How the host answers the launch-at-login calls.
enum class LoginEntryHost { Keeps, FailsToChange, Absent };

struct AutostartCase {
    std::string name;
    LoginEntryHost host;
    bool snackBar;
};

// The fixture keeps the pretend login entry in entryOn_. It reports that entry in both handled
// cases, but a change reaches it only for Keeps; FailsToChange answers with an error and leaves it
// false. Absent sets no handler, so a call finds nobody there.
class SettingsAutostartTest : public ::testing::TestWithParam<AutostartCase> {
protected:
    SettingsAutostartTest() {
        if (GetParam().host == LoginEntryHost::Absent)
            return;
        hostChannel().setHandler(
            [this](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
                if (method == QStringLiteral("launchAtLoginIsEnabled")) {
                    respond(ChannelReply::success(entryOn_));
                } else if (GetParam().host == LoginEntryHost::FailsToChange) {
                    respond(ChannelReply::error(QStringLiteral("launch-at-login-failed"),
                                                QStringLiteral("Read-only file system")));
                } else {
                    entryOn_ = arguments.value(QStringLiteral("enable")).toBool();
                    respond(ChannelReply::success());
                }
            });
    }
    // The channel is looked up by name and outlasts the fixture, so the handler, which captures
    // this, has to be taken off before the fixture is gone.
    ~SettingsAutostartTest() override { hostChannel().setHandler({}); }

    bool entryOn_ = false;
};

TEST_P(SettingsAutostartTest, theSettingKeepsTheNewValueAndAFailureIsShown) {
    SettingsTestWorld world;
    SettingsPageController page(world.settingsPage());
    test::waitFor(page.changeAutostart(true));

    // The setting is stored even where the host refuses, so it and the login entry can differ.
    EXPECT_EQ(world.stored(PreferenceKey::autostart), PreferenceValue(true));
    EXPECT_EQ(entryOn_, GetParam().host == LoginEntryHost::Keeps);
    const QStringList shown =
        GetParam().snackBar ? QStringList{QStringLiteral("Failed to edit startup settings")} : QStringList{};
    EXPECT_EQ(world.navigator.errors, shown);

    // A page that is gone by the time the host answers shows nothing.
    world.navigator.errors.clear();
    auto leaving = std::make_unique<SettingsPageController>(world.settingsPage());
    // The page is destroyed before the task is waited for. The setting must go to false all the
    // same, while the failure that two of the rows produce has no page left to report it.
    QCoro::Task<> switching = leaving->changeAutostart(false);
    leaving.reset();
    test::waitFor(std::move(switching));
    EXPECT_EQ(world.stored(PreferenceKey::autostart), PreferenceValue(false));
    EXPECT_TRUE(world.navigator.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, SettingsAutostartTest,
                         ::testing::Values(AutostartCase{"hostKeepsTheEntry", LoginEntryHost::Keeps, false},
                                           AutostartCase{"hostFailsToChangeIt", LoginEntryHost::FailsToChange,
                                                         true},
                                           AutostartCase{"noHostHandler", LoginEntryHost::Absent, true}),
                         [](const ::testing::TestParamInfo<AutostartCase>& info) { return info.param.name; });

struct RecentLimitCase {
    std::string name;
    std::optional<QString> entered;
    // None: nothing changes.
    std::optional<int> limit;
};

class SettingsRecentLimitTest : public ::testing::TestWithParam<RecentLimitCase> {};

TEST_P(SettingsRecentLimitTest, aNumberIsClampedStoredAndTrimmedTo) {
    const RecentLimitCase& row = GetParam();
    SettingsTestWorld world;
    SettingsPageController page(world.settingsPage());
    test::waitFor(page.changeRecentMaxEntries(row.entered));

    if (!row.limit) {
        // The key was never seeded, so a missing value shows that nothing was written.
        EXPECT_EQ(world.stored(PreferenceKey::recentMaxEntries), std::nullopt);
        EXPECT_TRUE(world.recents->calls.isEmpty());
        return;
    }
    EXPECT_EQ(world.stored(PreferenceKey::recentMaxEntries), PreferenceValue(qint64(*row.limit)));
    EXPECT_EQ(world.recents->calls, QStringList{QStringLiteral("trim %1").arg(*row.limit)});
}

// Entered numbers are held between 5 and 100: 3 and -7 become 5, 250 becomes 100. Blanks around 42
// are ignored, but 12abc is refused as a whole and not read as 12. 99999999999 does not fit a
// 32-bit int, and still has to count as a large number that ends at 100, not as text that is no
// number.
INSTANTIATE_TEST_SUITE_P(
    Entries, SettingsRecentLimitTest,
    ::testing::Values(RecentLimitCase{"dismissed", std::nullopt, std::nullopt},
                      RecentLimitCase{"empty", QString(), std::nullopt},
                      RecentLimitCase{"letters", QStringLiteral("abc"), std::nullopt},
                      RecentLimitCase{"digitsThenLetters", QStringLiteral("12abc"), std::nullopt},
                      RecentLimitCase{"belowTheMinimum", QStringLiteral("3"), 5},
                      RecentLimitCase{"negative", QStringLiteral("-7"), 5},
                      RecentLimitCase{"theMinimum", QStringLiteral("5"), 5},
                      RecentLimitCase{"inRange", QStringLiteral("42"), 42},
                      RecentLimitCase{"withBlanks", QStringLiteral(" 42 "), 42},
                      RecentLimitCase{"theMaximum", QStringLiteral("100"), 100},
                      RecentLimitCase{"aboveTheMaximum", QStringLiteral("250"), 100},
                      RecentLimitCase{"beyondAnInt", QStringLiteral("99999999999"), 100}),
    [](const ::testing::TestParamInfo<RecentLimitCase>& info) { return info.param.name; });

TEST(SettingsClearRecentsTest, onlyAConfirmationKeepsThePinnedAlbumsAlone) {
    SettingsTestWorld world;
    SettingsPageController page(world.settingsPage());

    world.navigator.answer = false;
    test::waitFor(page.clearRecents());
    EXPECT_EQ(
        world.navigator.questions,
        QStringList{QStringLiteral("Clear Recent? / All unpinned albums will be removed from Recent.")});
    EXPECT_TRUE(world.recents->calls.isEmpty());

    world.navigator.answer = true;
    test::waitFor(page.clearRecents());
    EXPECT_EQ(world.recents->calls, QStringList{QStringLiteral("keep pinned")});

    // Without a mounted navigator no question is asked, so nothing is cleared.
    world.container->get(appNavigatorProvider).attach(nullptr);
    test::waitFor(page.clearRecents());
    // The count stays at the two questions from the calls above, one declined and one confirmed,
    // and the recents keep their single call.
    EXPECT_EQ(world.navigator.questions.size(), 2);
    EXPECT_EQ(world.recents->calls.size(), 1);
}

} // namespace

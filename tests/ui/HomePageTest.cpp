#include "core/async/Completion.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/EventLoopWait.h"
#include "support/WaitFor.h"
#include "ui/SettingsTestWorld.h"
#include "ui/home/HomeFloatingButton.h"
#include "ui/home/HomePageController.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/HomeScreens.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/home/HomeTabNotifier.h"
#include "ui/home/QuickOptionsController.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using settings_test::SettingsTestWorld;

// Pages pushed and notices asked, answered as the test says.
class RecordingHomeScreens : public HomeScreens {
public:
    QCoro::Task<> pushStandalonePage(HomeTab tab) override {
        pushed.append(homeTabText(tab));
        co_return;
    }
    QCoro::Task<> showQuickOptions() override {
        pushed.append(u"quick options"_s);
        co_return;
    }
    QCoro::Task<bool> showNotice(QString title, QString message, QString button, bool emphasised) override {
        notices.append(u"%1 / %2 / %3 / %4"_s.arg(title, message, button).arg(emphasised));
        co_return answer;
    }

    QStringList pushed;
    QStringList notices;
    bool answer = false;
};

quint16 freeHomePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The home page over the settings world's real server on the loopback address; quick scans are only
// recorded, so no test reaches the network.
class HomePage : public ::testing::Test {
protected:
    HomePage() { test::waitFor(world.container->get(settingsProvider).setPort(freeHomePort())); }

    HomePageController::Dependencies dependencies() {
        return {
            .homeTab = world.container->read(homeTabProvider),
            .started = world.container->read(homeStartedProvider),
            .server = world.container->read(serverProvider),
            .settings = world.container->read(settingsProvider),
            .navigator = world.container->read(appNavigatorProvider),
            .screens = &screens,
            .quickScan = [this](bool force) -> QCoro::Task<> {
                scans.append(force ? u"forced"_s : u"plain"_s);
                return noScan();
            },
        };
    }

    static QCoro::Task<> noScan() { co_return; }

    HomeTab selectedTab() { return world.container->get(homeTabProvider).state(); }
    ServerService& server() { return world.container->get(serverProvider); }
    void markStarted() { world.container->get(homeStartedProvider).markStarted(); }

    SettingsTestWorld world;
    RecordingHomeScreens screens;
    QStringList scans;
};

TEST_F(HomePage, selectingATabPublishesItAndEverySwitchToShowRunsAForcedQuickScan) {
    HomePageController page(dependencies());

    page.selectHomeTab(2);
    EXPECT_EQ(page.currentTab(), 2);
    EXPECT_EQ(selectedTab(), HomeTab::Devices);
    EXPECT_TRUE(scans.isEmpty());

    page.selectHomeTab(0);
    page.selectHomeTab(0);
    EXPECT_EQ(selectedTab(), HomeTab::Show);
    EXPECT_EQ(scans, (QStringList{u"forced"_s, u"forced"_s}));

    for (const int outside : {-1, 5, 99})
        page.selectHomeTab(outside);
    EXPECT_EQ(page.currentTab(), 0);
    EXPECT_EQ(scans.size(), 2);
}

TEST_F(HomePage, aCompactPageOnSettingsOrAboutFallsBackToShowAfterTheFrame) {
    for (const int pushedTab : {3, 4}) {
        HomePageController page(dependencies());
        page.selectHomeTab(pushedTab);
        scans.clear();

        page.setCompact(true);
        EXPECT_EQ(page.currentTab(), pushedTab);
        EXPECT_EQ(page.bottomIndex(), 0);
        QCoreApplication::processEvents();

        EXPECT_EQ(page.currentTab(), 0);
        EXPECT_EQ(scans, QStringList{u"forced"_s});
    }
}

TEST_F(HomePage, theDrawerPushesSettingsAndAboutAsPagesWhileTheSidePanelSwitchesTabs) {
    HomePageController page(dependencies());
    page.selectHomeTab(1);
    QSignalSpy drawerClosed(&page, &HomePageController::drawerCloseRequested);

    test::waitFor(page.selectNavigationEntry(3, true));
    test::waitFor(page.selectNavigationEntry(4, true));
    EXPECT_EQ(screens.pushed, (QStringList{u"HomeTab.settings"_s, u"HomeTab.about"_s}));
    EXPECT_EQ(page.currentTab(), 1);
    test::waitFor(page.selectNavigationEntry(2, true));
    EXPECT_EQ(page.currentTab(), 2);
    EXPECT_EQ(drawerClosed.count(), 3);

    test::waitFor(page.selectNavigationEntry(4, false));
    EXPECT_EQ(page.currentTab(), 4);
    EXPECT_EQ(screens.pushed.size(), 2);
    EXPECT_EQ(drawerClosed.count(), 3);
}

TEST(HomeFloatingButton, eachTabHasItsButton) {
    struct Case {
        HomeTab tab;
        bool selectionMode;
        int zoom;
        std::optional<HomeFloatingAction> button;
    };
    const Case cases[] = {
        {HomeTab::Show, false, 0, HomeFloatingAction::QuickOptions},
        {HomeTab::Show, true, 1, HomeFloatingAction::QuickOptions},
        {HomeTab::Recent, false, 0, HomeFloatingAction::ZoomIn},
        {HomeTab::Recent, false, 1, HomeFloatingAction::ZoomOut},
        {HomeTab::Recent, true, 0, std::nullopt},
        {HomeTab::Devices, false, 0, HomeFloatingAction::AddDevice},
        {HomeTab::Settings, false, 0, std::nullopt},
        {HomeTab::About, false, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(homeFloatingButtonFor(c.tab, c.selectionMode, c.zoom), c.button)
            << homeTabText(c.tab).toStdString();
    EXPECT_EQ(homeFloatingTooltip(HomeFloatingAction::ZoomIn), u"Zoom In"_s);
    EXPECT_EQ(homeFloatingTooltip(HomeFloatingAction::QuickOptions), u"Quick Options"_s);
}

TEST_F(HomePage, theRecentButtonSwitchesTheStoredZoomAndHidesInSelectionMode) {
    HomePageController page(dependencies());
    page.selectHomeTab(1);
    EXPECT_EQ(page.floatingAction(), u"zoomIn"_s);

    page.runFloatingAction();
    ASSERT_TRUE(processEventsUntil([this] { return world.stored(PreferenceKey::recentZoom).has_value(); }));
    EXPECT_EQ(world.stored(PreferenceKey::recentZoom), PreferenceValue(qint64(1)));
    EXPECT_EQ(page.floatingAction(), u"zoomOut"_s);
    EXPECT_EQ(page.floatingTooltip(), u"Zoom Out"_s);

    page.setRecentSelectionMode(true);
    EXPECT_EQ(page.floatingAction(), QString());
    page.setRecentSelectionMode(false);
    EXPECT_EQ(page.floatingAction(), u"zoomOut"_s);

    page.selectHomeTab(0);
    page.runFloatingAction();
    EXPECT_EQ(screens.pushed, QStringList{u"quick options"_s});
    for (const int tab : {3, 4}) {
        page.selectHomeTab(tab);
        EXPECT_EQ(page.floatingAction(), QString());
    }
}

// The warning follows the server only once the first-frame services have run.
TEST_F(HomePage, theServerDownWarningWaitsForTheServicesAndFollowsTheServer) {
    HomePageController page(dependencies());
    QSignalSpy changes(&page, &HomePageController::serverDownChanged);
    EXPECT_FALSE(page.serverDown());

    markStarted();
    EXPECT_TRUE(page.serverDown());
    ASSERT_TRUE(test::waitFor(server().startFromSettings()));
    EXPECT_FALSE(page.serverDown());
    test::waitFor(server().stop());
    EXPECT_TRUE(page.serverDown());
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(HomePage, theSidePanelsErrorEntryOpensTheServerNotice) {
    HomePageController page(dependencies());
    markStarted();

    test::waitFor(page.selectNavigationEntry(HomePageController::errorEntryIndex, false));

    EXPECT_EQ(screens.notices, QStringList{u"Server Error / Other devices cannot connect. Select \"Restart "
                                           u"Server\" to fix this. / Restart Server / 1"_s});
    EXPECT_FALSE(server().state());
    EXPECT_TRUE(scans.isEmpty());
}

TEST_F(HomePage, restartingFromTheNoticeStartsTheServerThenReportsThenScans) {
    HomePageController page(dependencies());
    markStarted();
    screens.answer = true;

    test::waitFor(page.showServerErrorNotice());

    EXPECT_TRUE(server().state());
    EXPECT_FALSE(page.serverDown());
    EXPECT_EQ(world.navigator.infos, QStringList{u"Server restarted"_s});
    EXPECT_TRUE(world.navigator.errors.isEmpty());
    EXPECT_EQ(scans, QStringList{u"plain"_s});
}

TEST_F(HomePage, aRestartThatFailsShowsItsErrorAndTheWarningStays) {
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    test::waitFor(world.container->get(settingsProvider).setPort(occupant.serverPort()));
    HomePageController page(dependencies());
    markStarted();
    screens.answer = true;

    test::waitFor(page.showServerErrorNotice());

    ASSERT_EQ(world.navigator.errors.size(), 1);
    EXPECT_FALSE(world.navigator.errors.front().isEmpty());
    EXPECT_TRUE(world.navigator.infos.isEmpty());
    EXPECT_TRUE(page.serverDown());
    EXPECT_TRUE(scans.isEmpty());
}

TEST_F(HomePage, theQuickOptionsStoreTheirSettingsAndFollowThem) {
    QuickOptionsController options({.settings = world.container->read(settingsProvider)});
    QSignalSpy changes(&options, &QuickOptionsController::changed);
    SettingsNotifier& settings = world.container->get(settingsProvider);
    const bool autoplay = options.autoplay();

    options.setAutoplay(!autoplay);
    options.setFullscreen(!options.fullscreen());
    options.setSaveToRecent(!options.saveToRecent());
    EXPECT_EQ(settings.state().slideshowAutoplay, !autoplay);
    EXPECT_EQ(options.autoplay(), !autoplay);
    EXPECT_EQ(changes.count(), 3);

    test::waitFor(settings.setRecentZoom(1));
    EXPECT_EQ(changes.count(), 3);
    ASSERT_TRUE(processEventsUntil([this] { return world.stored(PreferenceKey::saveToRecent).has_value(); }));
}

} // namespace

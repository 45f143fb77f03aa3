/*
 * Exercises the home page at three levels: the controller alone, single QML components bound to
 * it, and the whole root view driven by mouse and keys. The fixture's container supplies the
 * notifiers, settings and server that a controller under test shares with the test, so a change
 * made on one side can be checked on the other. Page pushes, notices and quick scans end in plain
 * string lists that the tests compare. The server-down warning needs the started notifier to be
 * marked first, and the QML tests must install their singleton instances before they load any
 * component.
 */
#include "core/async/Completion.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "i18n/LocaleSettings.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/QmlTextSections.h"
#include "ui/SettingsTestWorld.h"
#include "ui/home/HomeFloatingButton.h"
#include "ui/home/HomePageController.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/HomeScreens.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/home/HomeTabsModel.h"
#include "ui/home/NavigatorHomeScreens.h"
#include "ui/home/QmlStartScreenSingleton.h"
#include "ui/home/QuickOptionsController.h"
#include "ui/home/StartScreenController.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"
#include "ui/settings/SettingBinding.h"
#include "ui/tabs/HomeTabNotifier.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using settings_test::SettingsTestWorld;

// Pages pushed and notices asked, answered as the test says.
class RecordingHomeScreens : public HomeScreens {
public:
    // QCoro tasks start running when called, so a push is in the list before the call returns,
    // even if the caller never awaits the task. The floating button test relies on this.
    QCoro::Task<> pushStandalonePage(HomeTab tab) override {
        pushed.append(homeTabText(tab));
        co_return;
    }
    QCoro::Task<> showQuickOptions() override {
        pushed.append(u"quick options"_s);
        co_return;
    }
    QCoro::Task<> showAddDevice() override {
        pushed.append(u"add device"_s);
        co_return;
    }
    QCoro::Task<bool> showNotice(QString title, QString message, QString button, bool emphasised) override {
        // The first arg() call fills three places at once and leaves %4 for the bool, which prints
        // as 0 or 1. An emphasised notice therefore ends in "/ 1".
        notices.append(u"%1 / %2 / %3 / %4"_s.arg(title, message, button).arg(emphasised));
        co_return answer;
    }

    QStringList pushed;
    QStringList notices;
    // What showNotice returns: false stands for a notice closed without pressing its button, so a
    // test that wants the restart must set it to true first.
    bool answer = false;
};

// Port 0 lets the system pick an unused port. The probe's destructor closes the socket after the
// number has been read, which leaves the port for the server to bind.
quint16 freeHomePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The home page over the settings world's real server on the loopback address; quick scans are only
// recorded, so no test reaches the network.
class HomePage : public ::testing::Test {
protected:
    // The port is stored before the test body runs, so a server started from the settings listens
    // on the port picked here and not on a default one.
    HomePage() { test::waitFor(world.container->get(settingsProvider).setPort(freeHomePort())); }

    // The result points into the fixture, through the address of screens and the captured this, so
    // a controller built from it must not outlive the fixture. Locals of a test body meet this, as
    // they are destroyed first.
    HomePageController::Dependencies dependencies() {
        return {
            .homeTab = world.container->read(homeTabProvider),
            .started = world.container->read(homeStartedProvider),
            .server = world.container->read(serverProvider),
            .settings = world.container->read(settingsProvider),
            .navigator = world.container->read(appNavigatorProvider),
            .screens = &screens,
            .quickScan = [this](bool force) -> QCoro::Task<> {
                // Recorded at the call and not when the task is awaited, because this lambda only
                // returns a task and is no coroutine itself.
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

    // The indexes follow the order of the tabs: 0 Show, 1 Recent, 2 Devices, 3 Settings, 4 About.
    // Only the switch to Show may scan, so the list is still empty after Devices.
    page.selectHomeTab(2);
    EXPECT_EQ(page.currentTab(), 2);
    EXPECT_EQ(selectedTab(), HomeTab::Devices);
    EXPECT_TRUE(scans.isEmpty());

    page.selectHomeTab(0);
    // Selecting Show while it is already selected must scan again, hence two entries below.
    page.selectHomeTab(0);
    EXPECT_EQ(selectedTab(), HomeTab::Show);
    EXPECT_EQ(scans, (QStringList{u"forced"_s, u"forced"_s}));

    // With five tabs, 5 is the first index past the end. Such values must leave the tab as it is
    // and, since the current tab is Show, must not count as another selection of it.
    for (const int outside : {-1, 5, 99})
        page.selectHomeTab(outside);
    EXPECT_EQ(page.currentTab(), 0);
    EXPECT_EQ(scans.size(), 2);
}

TEST_F(HomePage, aCompactPageOnSettingsOrAboutFallsBackToShowAfterTheFrame) {
    for (const int pushedTab : {3, 4}) {
        HomePageController page(dependencies());
        page.selectHomeTab(pushedTab);
        // Drops the scan recorded by the previous round, so the comparison at the end of the loop
        // sees this round's fallback alone.
        scans.clear();

        page.setCompact(true);
        // The switch is deferred: right after setCompact the current tab is still 3 or 4, while
        // the bottom bar already gets index 0, as it has entries for the first three tabs only.
        // The published tab changes once the event loop has run.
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

    // The second argument says whether the entry was chosen in the drawer. Entries 3 and 4 then
    // become pushed pages and the tab underneath stays at 1, whereas entry 2 switches the tab.
    test::waitFor(page.selectNavigationEntry(3, true));
    test::waitFor(page.selectNavigationEntry(4, true));
    EXPECT_EQ(screens.pushed, (QStringList{u"HomeTab.settings"_s, u"HomeTab.about"_s}));
    EXPECT_EQ(page.currentTab(), 1);
    test::waitFor(page.selectNavigationEntry(2, true));
    EXPECT_EQ(page.currentTab(), 2);
    EXPECT_EQ(drawerClosed.count(), 3);

    // The same entry from the side panel selects the tab: no new page is pushed and no close is
    // requested, so both counts keep their earlier values.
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
        // Empty when the tab shows no button in that state.
        std::optional<HomeFloatingAction> button;
    };
    // Zoom 0 offers zooming in and zoom 1 zooming out, on the Recent tab alone. Selection mode
    // hides the button there, while the second row shows that neither value affects the Show tab.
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
    // The tab's text is added to a failure because the line number is the same for all rows.
    for (const Case& c : cases)
        EXPECT_EQ(homeFloatingButtonFor(c.tab, c.selectionMode, c.zoom), c.button)
            << homeTabText(c.tab).toStdString();
    EXPECT_EQ(homeFloatingTooltip(HomeFloatingAction::ZoomIn), u"Zoom In"_s);
    EXPECT_EQ(homeFloatingTooltip(HomeFloatingAction::QuickOptions), u"Quick Options"_s);
}

TEST_F(HomePage, theFloatingButtonsZoomTheRecentTabOpenQuickOptionsAndAddADevice) {
    HomePageController page(dependencies());
    page.selectHomeTab(1);
    EXPECT_EQ(page.floatingAction(), u"zoomIn"_s);

    page.runFloatingAction();
    // The toggle from 0 to 1 reaches the storage asynchronously, so events are processed until a
    // value is there before it is compared.
    ASSERT_TRUE(processEventsUntil([this] { return world.stored(PreferenceKey::recentZoom).has_value(); }));
    EXPECT_EQ(world.stored(PreferenceKey::recentZoom), PreferenceValue(qint64(1)));
    EXPECT_EQ(page.floatingAction(), u"zoomOut"_s);
    EXPECT_EQ(page.floatingTooltip(), u"Zoom Out"_s);

    // Selection mode only hides the button; leaving it brings back zoomOut, which shows that the
    // stored zoom was not touched.
    page.setRecentSelectionMode(true);
    EXPECT_EQ(page.floatingAction(), QString());
    page.setRecentSelectionMode(false);
    EXPECT_EQ(page.floatingAction(), u"zoomOut"_s);

    page.selectHomeTab(0);
    page.runFloatingAction();
    // No wait is needed here: the recording screens add their entry during the call.
    EXPECT_EQ(screens.pushed, QStringList{u"quick options"_s});
    page.selectHomeTab(2);
    EXPECT_EQ(page.floatingAction(), u"addDevice"_s);
    EXPECT_EQ(page.floatingTooltip(), u"Add"_s);
    page.runFloatingAction();
    EXPECT_EQ(screens.pushed, (QStringList{u"quick options"_s, u"add device"_s}));
    for (const int tab : {3, 4}) {
        page.selectHomeTab(tab);
        EXPECT_EQ(page.floatingAction(), QString());
    }
}

// The warning follows the server only once the first-frame services have run.
TEST_F(HomePage, theServerDownWarningWaitsForTheServicesAndFollowsTheServer) {
    HomePageController page(dependencies());
    QSignalSpy changes(&page, &HomePageController::serverDownChanged);
    // The server is not running yet either, but the page must not warn before the services have
    // had their chance to start it.
    EXPECT_FALSE(page.serverDown());

    markStarted();
    EXPECT_TRUE(page.serverDown());
    ASSERT_TRUE(test::waitFor(server().startFromSettings()));
    EXPECT_FALSE(page.serverDown());
    test::waitFor(server().stop());
    EXPECT_TRUE(page.serverDown());
    // One signal for each flip: marking started turns the warning on, the start turns it off and
    // the stop turns it on again.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(HomePage, theSidePanelsErrorEntryOpensTheServerNotice) {
    HomePageController page(dependencies());
    markStarted();

    // This entry's index belongs to no tab; the controller has to answer it with the notice
    // instead of a tab switch.
    test::waitFor(page.selectNavigationEntry(homeServerErrorEntry, false));

    const QString port = QString::number(world.container->get(settingsProvider).state().port);
    // The four parts are title, message, button and emphasis. The port is read from the settings
    // because it differs from run to run.
    EXPECT_EQ(screens.notices, QStringList{u"Server Error / Other devices cannot connect. Select \"Restart "
                                           u"Server\" to fix this.\n\nPort "_s +
                                           port + u" / Restart Server / 1"_s});
    // The notice was answered with false, so the server must stay stopped and no scan may follow.
    EXPECT_FALSE(server().state());
    EXPECT_TRUE(scans.isEmpty());
}

TEST_F(HomePage, restartingFromTheNoticeStartsTheServerThenReportsThenScans) {
    HomePageController page(dependencies());
    markStarted();
    // Set before the notice is shown, since the recorded answer is read while showNotice runs.
    screens.answer = true;

    test::waitFor(page.showServerErrorNotice());

    EXPECT_TRUE(server().state());
    EXPECT_FALSE(page.serverDown());
    EXPECT_EQ(world.navigator.infos, QStringList{u"Server restarted"_s});
    EXPECT_TRUE(world.navigator.errors.isEmpty());
    // The scan after a restart is a plain one, unlike the forced scan of a switch to Show.
    EXPECT_EQ(scans, QStringList{u"plain"_s});
}

// The snack bar says it in the user's language; the server's own reason, in English, is for the log.
TEST_F(HomePage, aRestartThatFailsShowsTheWarningInTheLanguageAndLogsTheReason) {
    // The locale is shared by the whole process, so it is put back by a destructor, which also
    // runs when an ASSERT leaves the test early. Otherwise later tests would compare English texts
    // with German ones.
    struct BackToEnglish {
        ~BackToEnglish() { test::waitFor(localeSettings().selectLocale(AppLocale::En)); }
    } backToEnglish;
    test::waitFor(localeSettings().selectLocale(AppLocale::De));
    // Holds its port for the whole test, which makes the server's attempt to listen there fail.
    // The settings are pointed at this port in place of the one chosen by the fixture.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    test::waitFor(world.container->get(settingsProvider).setPort(occupant.serverPort()));
    HomePageController page(dependencies());
    markStarted();
    screens.answer = true;
    // Starts after the setup, so the search below looks only at what the restart logged.
    LogCapture logs;

    test::waitFor(page.showServerErrorNotice());

    EXPECT_EQ(world.navigator.errors,
              QStringList{u"Serverfehler · Port "_s + QString::number(occupant.serverPort())});
    const auto failure =
        std::find_if(logs.records().begin(), logs.records().end(), [](const LogRecord& record) {
            return record.message == u"Restarting the server failed"_s;
        });
    // Must stay an ASSERT: the lines after it dereference the iterator.
    ASSERT_NE(failure, logs.records().end());
    EXPECT_EQ(failure->level, LogLevel::Warning);
    // The reason is optional; an absent one becomes an empty string, which fails the check instead
    // of being dereferenced.
    EXPECT_TRUE(failure->error.value_or(QString()).contains(QString::number(occupant.serverPort())))
        << failure->error.value_or(QString()).toStdString();
    EXPECT_TRUE(world.navigator.infos.isEmpty());
    EXPECT_TRUE(page.serverDown());
    // A failed restart ends before the scan, and the warning stays on because the server is still
    // down.
    EXPECT_TRUE(scans.isEmpty());
}

TEST_F(HomePage, theQuickOptionsStoreTheirSettingsAndFollowThem) {
    QuickOptionsController options({.settings = world.container->read(settingsProvider)});
    SettingsNotifier& settings = world.container->get(settingsProvider);
    // Pairs each storage key with the state member it must change, so that a key wired to the
    // wrong setting fails in its own round.
    const struct {
        QString key;
        bool SettingsState::*member;
    } switches[] = {
        {u"slideshow_fullscreen"_s, &SettingsState::slideshowFullscreen},
        {u"slideshow_autoplay"_s, &SettingsState::slideshowAutoplay},
        {u"save_to_recent"_s, &SettingsState::saveToRecent},
    };
    for (const auto& option : switches) {
        SCOPED_TRACE(option.key.toStdString());
        SettingBinding binding;
        binding.setSettings(options.settings());
        binding.setKey(option.key);
        QSignalSpy changes(&binding, &SettingBinding::valueChanged);
        const bool was = settings.state().*option.member;
        EXPECT_EQ(binding.value(), QVariant(was));

        binding.setValue(!was);
        EXPECT_EQ(settings.state().*option.member, !was);
        EXPECT_EQ(binding.value(), QVariant(!was));
        // Flips an unrelated setting between 0 and 1. The binding must stay silent about it, so
        // the count remains at the one change made by setValue.
        test::waitFor(settings.setRecentZoom(1 - settings.state().recentZoom));
        EXPECT_EQ(changes.count(), 1);
        // The state changes at once but the storage follows later, hence the wait. The comparison
        // uses the new value, so an older stored one does not end it.
        ASSERT_TRUE(processEventsUntil([&] { return world.stored(option.key) == PreferenceValue(!was); }));
    }
}

// The switch row shows its setting, stores a toggle and still follows a change made elsewhere after it.
TEST_F(HomePage, aQuickOptionSwitchShowsStoresAndFollowsItsSetting) {
    RootApp root({world.container->read(settingsProvider), std::nullopt,
                  world.container->read(appNavigatorProvider), world.container->read(pageNavigatorProvider),
                  world.container->read(dialogHostProvider), world.container->read(snackBarsProvider),
                  nullptr, nullptr});
    // The row takes its theme from this singleton, so it is set before the component is created.
    // Declaring root ahead of the engine keeps the theme alive until the QML objects are gone.
    QmlThemeSingleton::setInstance(&root.theme());
    QuickOptionsController options({.settings = world.container->read(settingsProvider)});
    SettingsNotifier& settings = world.container->get(settingsProvider);
    const bool was = settings.state().slideshowAutoplay;
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(u"qrc:/Vistrela/QuickOptionSwitch.qml"_s));
    // Both properties are passed at creation so that the row's bindings see a setting and a key
    // from the start.
    std::unique_ptr<QObject> row(component.createWithInitialProperties(
        {{u"settings"_s, QVariant::fromValue(options.settings())}, {u"key"_s, u"slideshow_autoplay"_s}}));
    ASSERT_TRUE(row) << component.errorString().toStdString();
    EXPECT_EQ(row->property("checked"), QVariant(was));

    QMetaObject::invokeMethod(row.get(), "toggle");
    // In Qt Quick Controls toggle() changes the checked state without emitting toggled, which is
    // kept for user input. Emitting it by hand completes what a click would do.
    QMetaObject::invokeMethod(row.get(), "toggled");
    EXPECT_EQ(settings.state().slideshowAutoplay, !was);

    // A toggle assigns checked directly, which can break a QML binding on it. Changing the setting
    // from outside afterwards shows that the row still follows.
    test::waitFor(settings.set<&SettingsState::slideshowAutoplay>(was));
    EXPECT_EQ(row->property("checked"), QVariant(was));
}

// Reads the label of each top-level row in order, so one list comparison covers both the contents
// and the order of a model.
QStringList labelsOf(QAbstractItemModel* model) {
    QStringList labels;
    for (int row = 0; row < model->rowCount(); ++row)
        labels.append(model->index(row, 0).data(HomeTabsModel::LabelRole).toString());
    return labels;
}

// The side panel lists the server warning after the tabs while the server is down; the drawer, the
// pages and the bottom bar never do.
TEST_F(HomePage, theServerWarningsEntryJoinsTheSidePanelsEntriesWhileTheServerIsDown) {
    HomePageController page(dependencies());
    // The testers below report broken model rules as Qt warnings instead of aborting. They are
    // collected here, and the last check of the test demands that there were none while the extra
    // row came and went.
    QtWarningCapture warnings;
    const QAbstractItemModelTester::FailureReportingMode report =
        QAbstractItemModelTester::FailureReportingMode::Warning;
    QAbstractItemModelTester entriesTester(page.navigationEntries(), report);
    QAbstractItemModelTester tabsTester(page.tabs(), report);
    QAbstractItemModelTester bottomTester(page.bottomTabs(), report);
    const QStringList tabs{u"Show"_s, u"Recent"_s, u"Devices"_s, u"Settings"_s, u"About"_s};
    EXPECT_EQ(labelsOf(page.navigationEntries()), tabs);
    EXPECT_EQ(labelsOf(page.bottomTabs()), (QStringList{u"Show"_s, u"Recent"_s, u"Devices"_s}));

    markStarted();
    EXPECT_EQ(labelsOf(page.navigationEntries()), tabs + QStringList{u"Error"_s});
    // The five tabs take rows 0 to 4, so the warning is row 5.
    const QModelIndex warning = page.navigationEntries()->index(5, 0);
    EXPECT_EQ(warning.data(HomeTabsModel::NavigationIndexRole), QVariant(homeServerErrorEntry));
    EXPECT_EQ(warning.data(HomeTabsModel::IconNameRole), QVariant(u"error"_s));
    EXPECT_EQ(warning.data(HomeTabsModel::WarningRole), QVariant(true));
    EXPECT_EQ(warning.data(HomeTabsModel::DividerBeforeRole), QVariant(true));
    // The tabs and bottom models must be unaffected by the entry, since an extra row there would
    // add a page or a button.
    EXPECT_EQ(labelsOf(page.tabs()), tabs);
    EXPECT_EQ(labelsOf(page.bottomTabs()).size(), 3);

    ASSERT_TRUE(test::waitFor(server().startFromSettings()));
    EXPECT_EQ(labelsOf(page.navigationEntries()), tabs);
    EXPECT_EQ(warnings.take(), QStringList());
}

// Every item's text or title under `item`, its own first.
QStringList textsUnder(QQuickItem* item) {
    QStringList texts;
    for (const char* name : {"text", "title"}) {
        const QVariant text = item->property(name);
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    for (QQuickItem* child : item->childItems())
        texts += textsUnder(child);
    return texts;
}

// Returns the first match in depth-first order, the item itself included, or null if no title
// matches.
QQuickItem* itemTitled(QQuickItem* item, const QString& title) {
    if (item->property("title") == QVariant(title))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = itemTitled(child, title))
            return found;
    }
    return nullptr;
}

// A language change while the page is shown: the same tab pages and entries take the new texts, and the
// model tells only the labels that differ ("Show" is "Show" in German too).
TEST_F(HomePage, theOpenPageTakesANewLanguagesTextsInTheItemsItHas) {
    // Restores the shared locale on every way out. As the first local it is destroyed last, after
    // the view and the engine, so the page does not take part in the change back.
    struct BackToEnglish {
        ~BackToEnglish() { test::waitFor(localeSettings().selectLocale(AppLocale::En)); }
    } backToEnglish;
    RootApp root({world.container->read(settingsProvider), std::nullopt,
                  world.container->read(appNavigatorProvider), world.container->read(pageNavigatorProvider),
                  world.container->read(dialogHostProvider), world.container->read(snackBarsProvider),
                  nullptr, nullptr});
    StartScreenController startScreen({
        .persistence = world.container->read(persistenceProvider),
        .home = dependencies(),
        .screens = nullptr,
        .rebuildTray = [] {},
        .devices = nullptr,
        .showTab = nullptr,
    });
    QmlThemeSingleton::setInstance(&root.theme());
    QmlStartScreenSingleton::setInstance(&startScreen);
    HomePageController& page = *startScreen.home();
    // Selected before the view exists, so the page is created with Recent open and its title can
    // be found below.
    page.selectHomeTab(1);
    QQuickWindow window;
    window.resize(800, 600);
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(u"qrc:/Vistrela/HomePage.qml"_s));
    // Creation is split in two so that the item has its parent window and size before its
    // completion handlers run. Each beginCreate needs its completeCreate, which follows once the
    // size is set.
    std::unique_ptr<QObject> view(component.beginCreate(engine.rootContext()));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(view.get());
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    component.completeCreate();
    window.show();
    // This pointer is kept across the language change. Finding the new title on the same item
    // proves that the page was updated in place and not built anew.
    QQuickItem* recentPage = itemTitled(item, u"Recent"_s);
    ASSERT_NE(recentPage, nullptr);
    EXPECT_TRUE(textsUnder(item).contains(u"Devices"_s));
    QSignalSpy labelChanges(page.navigationEntries(), &QAbstractItemModel::dataChanged);

    test::waitFor(localeSettings().selectLocale(AppLocale::De));

    EXPECT_EQ(recentPage->property("title"), QVariant(u"Verlauf"_s));
    // Collected again after the change; the old English labels must be gone from the whole tree,
    // not merely joined by the new ones.
    const QStringList shown = textsUnder(item);
    EXPECT_TRUE(shown.contains(u"Geräte"_s)) << shown.join(u", "_s).toStdString();
    EXPECT_FALSE(shown.contains(u"Recent"_s) || shown.contains(u"Devices"_s))
        << shown.join(u", "_s).toStdString();
    EXPECT_EQ(page.currentTabLabel(), u"Verlauf"_s);
    auto* homeTexts = engine.singletonInstance<QmlHomeTexts*>(qmlTypeId("Vistrela", 1, 0, "HomeTexts"));
    EXPECT_EQ(homeTexts->navigationBar(), u"Navigationsleiste"_s);
    // Five entries, of which "Show" reads the same in both languages, leave four changed labels.
    // The warning entry is absent because the page was never marked started.
    ASSERT_EQ(labelChanges.count(), 4);
    // Argument 2 of dataChanged is the list of changed roles; naming the label alone spares views
    // from refreshing the other roles.
    for (const QList<QVariant>& change : labelChanges)
        EXPECT_EQ(change.at(2).value<QList<int>>(), QList<int>{HomeTabsModel::LabelRole});
}

// The compact home page in the real root view, driven by the mouse and keys as a user would: Settings
// opened from the gear and from the drawer both close on Escape, the drawer's closing leaving the focus
// with the page it pushed.
TEST_F(HomePage, escapeClosesSettingsOpenedFromTheGearOrFromTheDrawer) {
    RootApp root({world.container->read(settingsProvider), std::nullopt,
                  world.container->read(appNavigatorProvider), world.container->read(pageNavigatorProvider),
                  world.container->read(dialogHostProvider), world.container->read(snackBarsProvider),
                  nullptr, nullptr});
    StartScreenController startScreen({
        .persistence = world.container->read(persistenceProvider),
        .home = dependencies(),
        .screens = std::make_shared<NavigatorHomeScreens>(
            NavigatorHomeScreens::Dependencies{world.container->read(pageNavigatorProvider),
                                               world.container->read(dialogHostProvider), nullptr, nullptr}),
        .rebuildTray = [] {},
        .devices = nullptr,
        .showTab = nullptr,
    });
    test::waitFor(startScreen.completeWelcome());
    // All three singletons are in place before setSource, because loading the root view creates
    // the QML that uses them.
    QmlThemeSingleton::setInstance(&root.theme());
    QmlNavigatorSingleton::setInstance(&root.navigatorView());
    QmlStartScreenSingleton::setInstance(&startScreen);
    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.resize(600, 800);
    window.setSource(QUrl(u"qrc:/Vistrela/RootView.qml"_s));
    ASSERT_EQ(window.status(), QQuickView::Ready) << window.errors().value(0).toString().toStdString();
    window.show();
    // Key events go to the active window's focus item, so the window asks for activation before
    // any Escape is sent.
    window.requestActivate();
    processEventsUntil([&] { return window.isExposed(); });
    auto* stack = window.rootObject()->findChild<QQuickItem*>(u"pageStack"_s);
    ASSERT_NE(stack, nullptr);
    // Waits until the stack has the wanted depth and its transition is over, then returns the
    // depth actually reached, so a wait that gave up shows as a wrong number in the assertion.
    // Depth 1 is the home page alone and 2 has Settings on top.
    const auto settle = [&](int depth) {
        processEventsUntil(
            [&] { return stack->property("depth").toInt() == depth && !stack->property("busy").toBool(); });
        return stack->property("depth").toInt();
    };
    // Clicks the item's centre, translated into scene coordinates, which match the window's own in
    // a QQuickView.
    const auto click = [&](QQuickItem* item) {
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    // The drawer's entries are in the window's overlay, under the drawer's own item.
    const std::function<QQuickItem*(QQuickItem*, const QString&)> entryLabelled =
        [&](QQuickItem* under, const QString& label) -> QQuickItem* {
        if (!under)
            return nullptr;
        // Both conditions are needed: the label picks the entry, and the type makes sure that the
        // clickable delegate is found and not some other item with an equal label.
        if (under->inherits("QQuickItemDelegate") && under->property("label") == QVariant(label))
            return under;
        for (QQuickItem* child : under->childItems()) {
            if (QQuickItem* found = entryLabelled(child, label))
                return found;
        }
        return nullptr;
    };

    auto* gear = window.rootObject()->findChild<QQuickItem*>(u"settingsButton"_s);
    ASSERT_NE(gear, nullptr);
    click(gear);
    ASSERT_EQ(settle(2), 2);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(settle(1), 1);

    auto* menu = window.rootObject()->findChild<QQuickItem*>(u"menuButton"_s);
    ASSERT_NE(menu, nullptr);
    click(menu);
    auto* drawer = window.rootObject()->findChild<QObject*>(u"drawer"_s);
    ASSERT_NE(drawer, nullptr);
    // Position 1.0 means fully open. A click sent while the drawer still slides could miss the
    // entry, whose place is computed just before.
    processEventsUntil([&] { return drawer->property("position").toReal() == 1.0; });
    QQuickItem* settingsEntry =
        entryLabelled(drawer->property("contentItem").value<QQuickItem*>(), u"Settings"_s);
    ASSERT_NE(settingsEntry, nullptr);
    click(settingsEntry);
    ASSERT_EQ(settle(2), 2);
    // The pushed page can be settled while the drawer is still closing, and an open drawer could
    // take the Escape itself. Waiting until it is invisible makes the key test where the focus
    // ended up after the closing.
    processEventsUntil([&] { return !drawer->property("visible").toBool(); });
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(settle(1), 1);
}

} // namespace

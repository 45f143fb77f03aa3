#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "ui/home/HomeFloatingButton.h"
#include "ui/home/HomeTabsModel.h"
#include "ui/kit/RoleFilterModel.h"
#include "ui/recent/RecentTabPageController.h"
#include "ui/tabs/HomeTab.h"

#include <QAbstractItemModel>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AppNavigator;
class HomeScreens;
class HomeStartedNotifier;
class HomeTabNotifier;
class ServerService;
class SettingsNotifier;

// The behaviour of the home page: which tab is shown, the floating button of each tab, the navigation
// entries of the drawer and the side panel, and the warning while the HTTPS server is down. The view
// tells it the layout (compact below 700 logical pixels) and the recent tab's selection mode.
class HomePageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start screen makes the home page's controller")
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(int bottomIndex READ bottomIndex NOTIFY currentTabChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool serverDown READ serverDown NOTIFY serverDownChanged)
    Q_PROPERTY(bool recentSelectionMode READ recentSelectionMode WRITE setRecentSelectionMode NOTIFY
                   floatingButtonChanged)
    Q_PROPERTY(int recentZoom READ recentZoom NOTIFY floatingButtonChanged)
    Q_PROPERTY(QString floatingAction READ floatingAction NOTIFY floatingButtonChanged)
    Q_PROPERTY(QString floatingTooltip READ floatingTooltip NOTIFY floatingButtonChanged)
    Q_PROPERTY(QString currentTabLabel READ currentTabLabel NOTIFY currentTabLabelChanged)
    // The side panel's entries: the five tabs, then the server warning's while the server is down.
    Q_PROPERTY(QAbstractItemModel* navigationEntries READ navigationEntries CONSTANT)
    // The five tabs: the pages and the drawer.
    Q_PROPERTY(QAbstractItemModel* tabs READ tabs CONSTANT)
    // The compact layout's bottom bar: show, recent and devices.
    Q_PROPERTY(QAbstractItemModel* bottomTabs READ bottomTabs CONSTANT)
    // The recent tab's page; none when the page was made without it.
    Q_PROPERTY(RecentTabPageController* recentTab READ recentTab CONSTANT)
public:
    struct Dependencies {
        // The app-wide selected tab, which this page alone writes.
        std::shared_ptr<HomeTabNotifier> homeTab;
        // Whether the first-frame services have run: before that a stopped server is no warning.
        std::shared_ptr<HomeStartedNotifier> started;
        // The running server's state, and its restart from the warning.
        std::shared_ptr<ServerService> server;
        // The recent tab's zoom, switched by its floating button.
        std::shared_ptr<SettingsNotifier> settings;
        // The snack bars after a restart.
        std::shared_ptr<AppNavigator> navigator;
        // The pages and the notice the page opens and waits for.
        HomeScreens* screens = nullptr;
        // A quick scan (forced or not) of the device network; it reports its own failures.
        std::function<QCoro::Task<>(bool force)> quickScan;
        // What the recent tab works with; its show-tab and selection-mode callbacks are this page's.
        std::optional<RecentTabPageController::Dependencies> recentTab = std::nullopt;
    };

    explicit HomePageController(Dependencies dependencies, QObject* parent = nullptr);

    int currentTab() const { return homeTabIndex(currentTab_); }
    // The compact bottom bar holds show, recent and devices only: it marks show for the others.
    int bottomIndex() const { return currentTab() > 2 ? 0 : currentTab(); }
    bool compact() const { return compact_; }
    // A compact page that shows settings or about falls back to show once the frame is done.
    void setCompact(bool compact);
    bool serverDown() const;
    bool recentSelectionMode() const { return recentSelectionMode_; }
    void setRecentSelectionMode(bool on);
    int recentZoom() const;
    QString floatingAction() const;
    QString floatingTooltip() const;
    QString currentTabLabel() const { return homeTabLabel(currentTab_); }
    QAbstractItemModel* navigationEntries() { return &entries_; }
    QAbstractItemModel* tabs() { return &tabs_; }
    QAbstractItemModel* bottomTabs() { return &bottomTabs_; }
    RecentTabPageController* recentTab() { return recentTab_.get(); }

    // The one way a tab becomes current; an index outside 0..4 is ignored. Every switch to show (also to
    // show again) starts a forced quick scan, not awaited.
    Q_INVOKABLE void selectHomeTab(int index);
    // A navigation entry chosen in the drawer (`drawer`) or in the side panel.
    Q_INVOKABLE void chooseNavigationEntry(int index, bool drawer);
    // The settings button of the compact app bar.
    Q_INVOKABLE void openSettingsPage();
    // The quick options on show, the zoom on recent, the add-device dialog on devices.
    Q_INVOKABLE void runFloatingAction();
    // The server warning, from the app bar's error button.
    Q_INVOKABLE void openServerErrorNotice();

    // Drawer: show, recent and devices switch the tab, settings and about are pushed as pages of their
    // own (the tab stays); side panel: every entry switches the tab. The error entry opens the warning.
    QCoro::Task<> selectNavigationEntry(int index, bool drawer);
    // Asks whether to restart the server; when the user agrees, restarts it, reports "Server restarted"
    // and runs a quick scan. A failure shows its text as an error snack bar.
    QCoro::Task<> showServerErrorNotice();

signals:
    void currentTabChanged();
    void compactChanged();
    void serverDownChanged();
    void floatingButtonChanged();
    void currentTabLabelChanged();
    void drawerCloseRequested();

private:
    std::optional<HomeFloatingAction> floatingButton() const;
    void fallBackFromPushedTabs();
    static QCoro::Task<> restartServerOn(Dependencies dependencies, Lifetime::Guard alive);

    Dependencies dependencies_;
    HomeTab currentTab_ = HomeTab::Show;
    bool compact_ = false;
    bool recentSelectionMode_ = false;
    bool serverDown_ = false;
    HomeTabsModel entries_;
    RoleFilterModel tabs_{&entries_, HomeTabsModel::WarningRole, false};
    RoleFilterModel bottomTabs_{&entries_, HomeTabsModel::InBottomBarRole, true};
    // After the rest of this page's state, so that it goes first and can still tell this page that its
    // selection mode ended.
    std::unique_ptr<RecentTabPageController> recentTab_;
    Lifetime lifetime_;
};

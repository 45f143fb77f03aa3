/*
 * Keeps the home page's state and turns the user's choices into tab switches, pushed pages and
 * notices. Changes of the started flag, the server, the settings and the language come in as
 * signals and go out as the page's own signals, in part with new rows in entries_, which both
 * filtered models read. The invokable methods hand their coroutines to runGuarded instead of
 * waiting for them. A coroutine that goes on working after a wait uses its own copies and asks a
 * lifetime guard whether the page still exists.
 */
#include "ui/home/HomePageController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "network/server/ServerService.h"
#include "ui/home/HomeScreens.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/tabs/HomeTabNotifier.h"
#include "ui/tabs/ServerErrorText.h"

#include <QTimer>

namespace {

const Logger& showTabLogger() {
    static const Logger logger(QStringLiteral("ShowTab"));
    return logger;
}

} // namespace

HomePageController::HomePageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    // The flag and the rows are set before the connections are made, so followServer has a state
    // to compare with from its first call.
    serverDown_ = serverDown();
    entries_.setRecords(homeTabRows(serverDown_));
    const auto followServer = [this] {
        const bool down = serverDown();
        // The server can go from one running state to another without changing the result; the
        // rows and the signal follow only a flip.
        if (down == serverDown_)
            return;
        serverDown_ = down;
        entries_.setRecords(homeTabRows(serverDown_));
        emit serverDownChanged();
    };
    connect(dependencies_.started.get(), &Notifier::changed, this, followServer);
    connect(dependencies_.server.get(), &Notifier::changed, this, followServer);
    // The zoom lives in the settings and shares this signal, so a change of any setting makes the
    // view read the button and the zoom again.
    connect(dependencies_.settings.get(), &Notifier::changed, this,
            &HomePageController::floatingButtonChanged);
    // The rows hold finished label strings, so a new language needs new rows; the label and the
    // tooltip are looked up on reading and need only their signals.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, [this] {
        entries_.setRecords(homeTabRows(serverDown_));
        emit currentTabLabelChanged();
        emit floatingButtonChanged();
    });
    if (dependencies_.recentTab) {
        RecentTabPageController::Dependencies recent = *dependencies_.recentTab;
        // Set on a copy: these two replace whatever callbacks the caller supplied, while
        // dependencies_ stays as it was.
        recent.onShowTab = [this] { selectHomeTab(homeTabIndex(HomeTab::Show)); };
        recent.onSelectionModeChanged = [this](bool on) { setRecentSelectionMode(on); };
        recentTab_ = std::make_unique<RecentTabPageController>(std::move(recent));
    }
}

void HomePageController::setCompact(bool compact) {
    if (compact == compact_)
        return;
    compact_ = compact;
    emit compactChanged();
    // Indexes above 2 are settings (3) and about (4), which the bottom bar lacks. The zero timer
    // moves the switch out of the current call and into the event loop.
    if (compact_ && currentTab() > 2)
        QTimer::singleShot(0, this, &HomePageController::fallBackFromPushedTabs);
}

void HomePageController::fallBackFromPushedTabs() {
    // Tested again because the layout or the tab may have changed before the timer fired, for
    // example when the window was widened at once.
    if (compact_ && currentTab() > 2)
        selectHomeTab(homeTabIndex(HomeTab::Show));
}

bool HomePageController::serverDown() const {
    // With no server running this is false while the started flag is false and turns true as soon
    // as the flag does, which is why the constructor listens to both notifiers.
    return dependencies_.started->state() && !dependencies_.server->state().has_value();
}

void HomePageController::setRecentSelectionMode(bool on) {
    if (on == recentSelectionMode_)
        return;
    recentSelectionMode_ = on;
    emit floatingButtonChanged();
}

int HomePageController::recentZoom() const {
    return dependencies_.settings->state().recentZoom;
}

std::optional<HomeFloatingAction> HomePageController::floatingButton() const {
    return homeFloatingButtonFor(currentTab_, recentSelectionMode_, recentZoom());
}

QString HomePageController::floatingAction() const {
    return homeFloatingActionName(floatingButton());
}

QString HomePageController::floatingTooltip() const {
    return homeFloatingTooltip(floatingButton());
}

void HomePageController::selectHomeTab(int index) {
    const std::optional<HomeTab> tab = homeTabAt(index);
    if (!tab)
        return;
    // Dispatched ahead of the comparison, so the action also goes out when the tab is already the
    // current one.
    dependencies_.homeTab->dispatch(SetHomeTabAction{*tab});
    if (*tab != currentTab_) {
        currentTab_ = *tab;
        emit currentTabChanged();
        emit currentTabLabelChanged();
        emit floatingButtonChanged();
    }
    if (*tab == HomeTab::Show)
        runGuarded(dependencies_.quickScan(true), showTabLogger(), QStringLiteral("Quick scan failed"));
}

void HomePageController::chooseNavigationEntry(int index, bool drawer) {
    runGuarded(selectNavigationEntry(index, drawer), showTabLogger(),
               QStringLiteral("Navigation entry failed"));
}

QCoro::Task<> HomePageController::selectNavigationEntry(int index, bool drawer) {
    // The drawer is asked to close first, because the waits below end only when the notice or the
    // pushed page has been closed.
    if (drawer)
        emit drawerCloseRequested();
    // Entry 5 is the warning, and larger indexes land here too; 0 to 4 are the tabs handled below.
    if (index >= homeServerErrorEntry) {
        QCoro::Task<> notice = showServerErrorNotice();
        co_await std::move(notice);
        co_return;
    }
    const std::optional<HomeTab> tab = homeTabAt(index);
    if (drawer && tab && (*tab == HomeTab::Settings || *tab == HomeTab::About)) {
        HomeScreens* screens = dependencies_.screens;
        QCoro::Task<> pushed = screens->pushStandalonePage(*tab);
        co_await std::move(pushed);
        co_return;
    }
    // An index that is no tab, such as -1, also gets this far and is ignored by selectHomeTab.
    selectHomeTab(index);
}

void HomePageController::openSettingsPage() {
    runGuarded(dependencies_.screens->pushStandalonePage(HomeTab::Settings), showTabLogger(),
               QStringLiteral("Opening the settings failed"));
}

void HomePageController::runFloatingAction() {
    // Worked out anew at the click, so nothing happens if the button has gone in the meantime, as
    // in selection mode on the recent tab.
    const std::optional<HomeFloatingAction> button = floatingButton();
    if (!button)
        return;
    switch (*button) {
    case HomeFloatingAction::QuickOptions:
        runGuarded(dependencies_.screens->showQuickOptions(), showTabLogger(),
                   QStringLiteral("Opening the quick options failed"));
        return;
    case HomeFloatingAction::ZoomIn:
    case HomeFloatingAction::ZoomOut:
        // ZoomIn stores 1 and ZoomOut stores 0. With a stored zoom of 0 the button is ZoomIn, the
        // click stores 1, and the next reading of the settings gives ZoomOut.
        runGuarded(dependencies_.settings->setRecentZoom(*button == HomeFloatingAction::ZoomIn ? 1 : 0),
                   showTabLogger(), QStringLiteral("Could not store the zoom"));
        return;
    case HomeFloatingAction::AddDevice:
        runGuarded(dependencies_.screens->showAddDevice(), showTabLogger(),
                   QStringLiteral("Adding a device failed"));
        return;
    }
}

void HomePageController::openServerErrorNotice() {
    runGuarded(showServerErrorNotice(), showTabLogger(), QStringLiteral("Server warning failed"));
}

QCoro::Task<> HomePageController::showServerErrorNotice() {
    // The guard and the copies are taken before the wait: the page may be destroyed while the
    // notice is open, and its members must not be touched after that.
    const Lifetime::Guard alive = lifetime_.guard();
    const TextCatalog texts = currentTexts();
    const Dependencies dependencies = dependencies_;
    const QString message = texts.server().errorHint() + QStringLiteral("\n\n") +
                            serverPortText(texts, dependencies.settings->state().port);
    QCoro::Task<bool> asked =
        dependencies.screens->showNotice(texts.server().error(), message, texts.server().restart(), true);
    const bool restart = co_await std::move(asked);
    if (!restart || !alive.alive())
        co_return;
    QCoro::Task<> restarting = restartServerOn(dependencies, alive);
    co_await std::move(restarting);
}

// Static, so it cannot reach the page's members by accident. The copied shared pointers keep the
// server, the navigator and the settings alive, so a restart under way is carried on even when the
// page goes; the guard decides only whether the snack bars appear.
QCoro::Task<> HomePageController::restartServerOn(Dependencies dependencies, Lifetime::Guard alive) {
    QString failure;
    try {
        QCoro::Task<std::optional<ServerState>> restart = dependencies.server->restart();
        co_await std::move(restart);
        if (alive.alive())
            dependencies.navigator->showInfoSnackBar(currentTexts().server().restarted());
        QCoro::Task<> scan = dependencies.quickScan(false);
        co_await std::move(scan);
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    // The server's own reason (an address in use, in English) goes to the log; the user reads the
    // warning in their language.
    showTabLogger().warning(QStringLiteral("Restarting the server failed"), failure);
    if (!alive.alive())
        co_return;
    // Texts and port are read after the waits, so the message has the language and the port in
    // force now.
    dependencies.navigator->showErrorSnackBar(
        serverErrorText(currentTexts(), dependencies.settings->state().port));
}

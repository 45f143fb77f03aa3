#include "app/TrayListenerState.h"

#include "app/AppExit.h"
#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/platform/PlatformServices.h"
#include "core/tray/TrayEntry.h"
#include "core/tray/TrayIconHost.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowOnTop.h"
#include "i18n/LocaleSettings.h"
#include "ui/tray/InitTray.h"

namespace {

const Logger& trayLogger() {
    static const Logger logger(QStringLiteral("TrayHelper"));
    return logger;
}

// The window in front goes away; one that is hidden, minimised or behind another comes forward with a
// forced quick scan.
QCoro::Task<> toggleWindow(std::shared_ptr<AppWindowActions> windowActions) {
    // A named client, not a temporary argument of the awaited call (core/async/EventBoundary.h says why).
    const HostChannelClient host;
    if (co_await isAppWindowOnTop(host))
        windowActions->hideAppWindow();
    else
        co_await windowActions->showAppWindow(true);
}

QCoro::Task<> popUpMenu(TrayIconHost* tray) {
    tray->popUpContextMenu();
    co_return;
}

// "open" shows the window with a forced quick scan, "close" quits the program; any other key does
// nothing.
QCoro::Task<> runMenuEntry(QString key, std::shared_ptr<AppWindowActions> windowActions,
                           std::shared_ptr<AppExit> exit) {
    const std::optional<TrayEntry> entry = trayEntryFromName(key);
    if (!entry)
        co_return;
    switch (*entry) {
    case TrayEntry::Open:
        co_await windowActions->showAppWindow(true);
        break;
    case TrayEntry::Close:
        co_await exit->exitApp();
        break;
    }
}

} // namespace

TrayListenerState::TrayListenerState(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {
    TrayIconHost* tray = dependencies_.tray;
    if (!tray)
        return;
    tray->setEvents(TrayIconHost::Events{
        .iconClicked = [this] { iconClicked(); },
        .iconRightClicked = [this] { iconRightClicked(); },
        .menuItemClicked = [this](const QString& key) { menuItemClicked(key); },
    });
    // The menu labels follow the language; initTray rebuilds the menu on the same icon.
    catalogConnection_ =
        QObject::connect(&localeSettings(), &LocaleSettings::catalogChanged, [tray] { initTray(tray); });
}

TrayListenerState::~TrayListenerState() {
    QObject::disconnect(catalogConnection_);
    // The host may have taken its icon away first.
    if (dependencies_.tray && PlatformServices::instance().trayIcon() == dependencies_.tray)
        dependencies_.tray->setEvents({});
}

void TrayListenerState::iconClicked() {
    runGuarded(toggleWindow(dependencies_.windowActions), trayLogger(),
               QStringLiteral("Failed to handle tray icon click"));
}

void TrayListenerState::iconRightClicked() {
    runGuarded(popUpMenu(dependencies_.tray), trayLogger(), QStringLiteral("Failed to open tray menu"));
}

void TrayListenerState::menuItemClicked(const QString& key) {
    runGuarded(runMenuEntry(key, dependencies_.windowActions, dependencies_.exit), trayLogger(),
               QStringLiteral("Failed to handle tray menu click"));
}

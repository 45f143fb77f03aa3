/*
 * Routes the tray host's callbacks to the tray coroutines and runs them guarded, with failures
 * going to one logger. The window actions and the exit are read from the container when a click
 * needs them, not kept.
 */
#include "ui/root/TrayListenerState.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/platform/PlatformServices.h"
#include "core/tray/TrayIconHost.h"
#include "i18n/LocaleSettings.h"
#include "ui/root/TrayEvents.h"
#include "ui/tray/InitTray.h"

namespace {

const Logger& trayLogger() {
    static const Logger logger(QStringLiteral("TrayHelper"));
    return logger;
}

} // namespace

TrayListenerState::TrayListenerState(ProviderContainer& container)
    : container_(container)
    , tray_(PlatformServices::instance().trayIcon()) {
    // Without a tray nothing is registered, and catalogConnection_ stays empty; disconnecting an
    // empty connection in the destructor is harmless.
    if (!tray_)
        return;
    // These callbacks capture this, which is why the destructor has to replace them.
    tray_->setEvents(TrayIconHost::Events{
        .iconClicked = [this] { iconClicked(); },
        .iconRightClicked = [this] { iconRightClicked(); },
        .menuItemClicked = [this](const QString& key) { menuItemClicked(key); },
    });
    // The menu labels follow the language; initTray rebuilds the menu on the same icon.
    catalogConnection_ = QObject::connect(&localeSettings(), &LocaleSettings::catalogChanged, [] {
        runGuarded(initTray(), trayLogger(), QStringLiteral("Failed to init tray"));
    });
}

TrayListenerState::~TrayListenerState() {
    // The connection was made without a receiver object, so Qt would not end it together with this
    // listener.
    QObject::disconnect(catalogConnection_);
    // The host may have taken its icon away first.
    if (tray_ && PlatformServices::instance().trayIcon() == tray_)
        tray_->setEvents({});
}

void TrayListenerState::iconClicked() {
    runGuarded(onTrayIconClick(container_.read(appWindowActionsProvider)), trayLogger(),
               QStringLiteral("Failed to handle tray icon click"));
}

void TrayListenerState::iconRightClicked() {
    runGuarded(onTrayRightClick(), trayLogger(), QStringLiteral("Failed to open tray menu"));
}

void TrayListenerState::menuItemClicked(const QString& key) {
    runGuarded(
        onTrayMenuItemClick(key, container_.read(appWindowActionsProvider), container_.read(appExitProvider)),
        trayLogger(), QStringLiteral("Failed to handle tray menu click"));
}

#include "ui/root/RootApp.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/AppWindow.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/startup/StartupProviders.h"
#include "core/window/WindowProviders.h"
#include "ui/root/AppExit.h"
#include "ui/root/FirstFrameServices.h"
#include "ui/root/FirstFrameWait.h"
#include "ui/root/NetworkChangeRestarts.h"
#include "ui/root/QuitShortcut.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>

RootApp::RootApp(ProviderContainer& container)
    : container_(container)
    , desktopColorScheme_(QDBusConnection::sessionBus()) {
    theme_ = std::make_unique<AppTheme>(container.get(settingsProvider),
                                        *container.read(dynamicColorProvider), desktopColorScheme_);
    container.get(appNavigatorProvider).attach(&navigatorView_);
}

RootApp::~RootApp() {
    container_.get(appNavigatorProvider).attach(nullptr);
}

void RootApp::show(AppWindow* window) {
    QQuickView* view = nullptr;
    if (window) {
        qmlRegisterSingletonInstance("Vistrela", 1, 0, "AppTheme", theme_.get());
        qmlRegisterSingletonInstance("Vistrela", 1, 0, "Navigator", &navigatorView_);
        view = qobject_cast<QQuickView*>(window->qtWindow());
        if (view)
            toolkitLanguage_.setEngine(view->engine());
        window->setRootView(QUrl(QStringLiteral("qrc:/vistrela/ui/qml/RootView.qml")));
        // From here on, moves and resizes of the window are kept in the settings.
        if (isDesktop() && window->qtWindow())
            container_.read(rootWindowStateProvider);
    }
    ProviderContainer* container = &container_;
    const WindowCloseHandler::ExitApp exitApp = [container](bool windowAlreadyHidden) {
        return container->get(appExitProvider).exitApp(windowAlreadyHidden);
    };
    if (isDesktop()) {
        trayListener_ = std::make_unique<TrayListenerState>(container_);
        closeHandler_ = std::make_unique<WindowCloseHandler>(container_, exitApp);
        if (window && window->qtWindow())
            new QuitShortcut(*window->qtWindow(), exitApp);
    }
    container_.read(networkChangeRestartsProvider);
    WindowCloseHandler* closeHandler = closeHandler_.get();
    FirstFrameWait::run(view, [container, closeHandler] {
        // From the first frame on, the system's close button asks the program what a close means.
        if (closeHandler)
            closeHandler->enablePreventClose();
        runGuarded(startFirstFrameServices(*container), Logger(QStringLiteral("Init")),
                   QStringLiteral("Starting the services failed"));
    });
}

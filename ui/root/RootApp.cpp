#include "ui/root/RootApp.h"

#include "core/navigator/AppNavigator.h"
#include "core/platform/AppWindow.h"
#include "core/settings/SettingsNotifier.h"
#include "core/startup/StartupProviders.h"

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
    if (!window)
        return;
    qmlRegisterSingletonInstance("Vistrela", 1, 0, "AppTheme", theme_.get());
    qmlRegisterSingletonInstance("Vistrela", 1, 0, "Navigator", &navigatorView_);
    if (auto* view = qobject_cast<QQuickView*>(window->qtWindow()))
        toolkitLanguage_.setEngine(view->engine());
    window->setRootView(QUrl(QStringLiteral("qrc:/vistrela/ui/qml/RootView.qml")));
}

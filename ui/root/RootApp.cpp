/*
 * Joins the theme, the navigator view and the toolkit language to the host's window. Construction
 * attaches the navigator and, if there is one, the device network UI; show() then publishes the
 * QML singletons and loads the root QML. Destruction runs the other way: QML first, then the two
 * attachments.
 */
#include "ui/root/RootApp.h"

#include "core/navigator/AppNavigator.h"
#include "core/platform/AppWindow.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/gallery/GalleryImageProvider.h"
#include "ui/kit/Icons.h"
#include "ui/pairing/QmlDeviceNetworkUi.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"

#include <QQmlEngine>
#include <QUrl>

// Members initialise in declaration order, so desktopColorScheme_ has to stay declared before
// theme_, which is built from it.
RootApp::RootApp(Dependencies dependencies)
    : navigator_(std::move(dependencies.navigator))
    , deviceNetworkUi_(std::move(dependencies.deviceNetworkUi))
    , desktopColorScheme_(QDBusConnection::sessionBus())
    , theme_(
          std::make_unique<AppTheme>(*dependencies.settings, dependencies.systemColors, desktopColorScheme_))
    , navigatorView_({.pages = dependencies.pages,
                      .dialogs = dependencies.dialogs,
                      .snackBars = dependencies.snackBars}) {
    galleryImages_ = std::move(dependencies.galleryImages);
    navigator_->attach(&navigatorView_);
    if (deviceNetworkUi_)
        deviceNetworkUi_->attach({.pages = dependencies.pages,
                                  .dialogs = dependencies.dialogs,
                                  .snackBars = dependencies.snackBars,
                                  .requestActions = std::move(dependencies.pairingRequestActions)});
}

RootApp::~RootApp() {
    // Null when show() found no QQuickView or the view is already deleted.
    if (view_)
        view_->setSource(QUrl());
    if (deviceNetworkUi_)
        deviceNetworkUi_->detach();
    // The navigator is shared and may live longer, so it must let go of navigatorView_ before that
    // member is destroyed.
    navigator_->attach(nullptr);
}

QQuickWindow* RootApp::show(AppWindow* window) {
    if (!window)
        return nullptr;
    // Both singletons have to be set before setRootView() below loads the QML that binds to them.
    QmlThemeSingleton::setInstance(theme_.get());
    QmlNavigatorSingleton::setInstance(&navigatorView_);
    auto* view = qobject_cast<QQuickView*>(window->qtWindow());
    if (view) {
        view_ = view;
        toolkitLanguage_.setEngine(view->engine());
        // The engine owns the provider and deletes it with itself.
        if (!view->engine()->imageProvider(GalleryImageProvider::name))
            view->engine()->addImageProvider(GalleryImageProvider::name,
                                             new GalleryImageProvider(galleryImages_));
    }
    Icons::fontFamily();
    window->setRootView(QUrl(QStringLiteral("qrc:/Vistrela/RootView.qml")));
    return view;
}

#pragma once

#include "core/platform/DesktopColorScheme.h"
#include "core/platform/SystemColors.h"
#include "ui/gallery/GalleryImageMaker.h"
#include "ui/root/AppTheme.h"
#include "ui/root/QmlNavigatorView.h"
#include "ui/root/ToolkitLanguage.h"

#include <QPointer>
#include <QQuickView>
#include <memory>
#include <optional>

class AppNavigator;
class PairingRequestActions;
class QmlDeviceNetworkUi;
class AppWindow;
class SettingsNotifier;

// The running program's root view: the theme and the navigator the QML root binds to, in the toolkit's
// language, put into the host's window.
class RootApp {
public:
    struct Dependencies {
        // The theme mode and accent colour the themes follow.
        std::shared_ptr<SettingsNotifier> settings;
        // The desktop's accent colour as start-up read it: the seed while the user chose none.
        std::optional<SystemColors> systemColors;
        // Code outside the pages shows its snack bars and questions through the view while it is up.
        std::shared_ptr<AppNavigator> navigator;
        // The window's page stack, dialogs and snack bar that the root view shows.
        std::shared_ptr<PageNavigator> pages;
        std::shared_ptr<DialogHost> dialogs;
        std::shared_ptr<SnackBars> snackBars;
        // The device network's questions and pages reach the window through it while the view is up
        // (none in tests that do not pair).
        std::shared_ptr<QmlDeviceNetworkUi> deviceNetworkUi;
        // What the pairing request page answers with.
        std::shared_ptr<PairingRequestActions> pairingRequestActions;
        // What the "gallery" image provider serves its pictures from.
        GalleryImageMaker::Dependencies galleryImages = {};
    };

    explicit RootApp(Dependencies dependencies);
    // Unloads the view it loaded first: its bindings read the theme and the navigator, which go with it.
    ~RootApp();

    RootApp(const RootApp&) = delete;
    RootApp& operator=(const RootApp&) = delete;

    // Loads the root view into the window; the Qt Quick window it now draws in, none without one (in
    // tests).
    QQuickWindow* show(AppWindow* window);

    AppTheme& theme() { return *theme_; }
    QmlNavigatorView& navigatorView() { return navigatorView_; }

private:
    std::shared_ptr<AppNavigator> navigator_;
    std::shared_ptr<QmlDeviceNetworkUi> deviceNetworkUi_;
    DesktopColorScheme desktopColorScheme_;
    std::unique_ptr<AppTheme> theme_;
    QmlNavigatorView navigatorView_;
    ToolkitLanguage toolkitLanguage_;
    GalleryImageMaker::Dependencies galleryImages_;
    // The view it loaded into the host's window, which outlives this.
    QPointer<QQuickView> view_;
};

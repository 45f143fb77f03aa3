#pragma once

#include "core/platform/DesktopColorScheme.h"
#include "core/state/ProviderContainer.h"
#include "ui/root/AppTheme.h"
#include "ui/root/QmlNavigatorView.h"
#include "ui/root/ToolkitLanguage.h"
#include "ui/root/TrayListenerState.h"
#include "ui/root/WindowCloseHandler.h"

#include <memory>

class AppWindow;

// The running program's root: the theme and the navigator the root view binds to, put into the host's
// window. It lives from the end of start-up until the event loop has ended, inside the container's life.
class RootApp {
public:
    explicit RootApp(ProviderContainer& container);
    ~RootApp();

    RootApp(const RootApp&) = delete;
    RootApp& operator=(const RootApp&) = delete;

    // Loads the root view into the window (none in tests) and, after its first frame, starts the
    // program's services. From here on the tray's events are handled and discovery follows the network.
    void show(AppWindow* window);

    AppTheme& theme() { return *theme_; }
    QmlNavigatorView& navigatorView() { return navigatorView_; }

private:
    ProviderContainer& container_;
    DesktopColorScheme desktopColorScheme_;
    std::unique_ptr<AppTheme> theme_;
    QmlNavigatorView navigatorView_;
    ToolkitLanguage toolkitLanguage_;
    std::unique_ptr<TrayListenerState> trayListener_;
    std::unique_ptr<WindowCloseHandler> closeHandler_;
};

#pragma once

#include "ui/home/HomeScreens.h"

#include <QObject>
#include <functional>
#include <memory>

class AddDeviceDialogs;
class DialogHost;
class PageNavigator;

// The home page's pages and notice through the window's page stack and dialog host.
class NavigatorHomeScreens : public HomeScreens {
public:
    struct Dependencies {
        // Where the standalone settings and about pages are pushed.
        std::shared_ptr<PageNavigator> pages;
        // Where the notice is shown as a bottom sheet.
        std::shared_ptr<DialogHost> dialogs;
        // The add-device dialog over the dialog host.
        std::shared_ptr<AddDeviceDialogs> addDevice;
        // The controller a pushed settings or about page binds to; none shows the tab's placeholder.
        std::function<std::shared_ptr<QObject>(HomeTab)> standalonePage;
    };

    explicit NavigatorHomeScreens(Dependencies dependencies);

    QCoro::Task<> pushStandalonePage(HomeTab tab) override;
    QCoro::Task<> showQuickOptions() override;
    QCoro::Task<> showAddDevice() override;
    QCoro::Task<bool> showNotice(QString title, QString message, QString button, bool emphasised) override;

private:
    Dependencies dependencies_;
};

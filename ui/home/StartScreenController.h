#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "ui/devices/DevicesTabController.h"
#include "ui/home/HomePageController.h"
#include "ui/home/QuickOptionsController.h"
#include "ui/show/ShowTabController.h"
#include "ui/welcome/WelcomePageController.h"

#include <QtQml/qqml.h>
#include <memory>
#include <qcoro/qcorotask.h>

class HomeScreens;
class PersistenceService;

// The window's first screen: the home page, with the welcome pages over it until they have been
// completed once (the preference "welcome_completed").
class StartScreenController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)
    Q_PROPERTY(HomePageController* home READ home CONSTANT)
    Q_PROPERTY(QuickOptionsController* quickOptions READ quickOptions CONSTANT)
    // The show tab's page; none where the program's services are not at hand (in some view tests).
    Q_PROPERTY(ShowTabController* showTab READ showTab CONSTANT)
    Q_PROPERTY(WelcomePageController* welcome READ welcome CONSTANT)
    // None in tests that leave the devices tab out.
    Q_PROPERTY(DevicesTabController* devices READ devices CONSTANT)
public:
    struct Dependencies {
        // Whether the welcome pages were completed, and where that is stored.
        std::shared_ptr<PersistenceService> persistence;
        // What the home page works with; its screens are the ones below.
        HomePageController::Dependencies home;
        // The pages and the notice the home page opens, kept as long as the start screen.
        std::shared_ptr<HomeScreens> screens;
        // The rebuilt tray after the welcome page's language choice.
        std::function<void()> rebuildTray;
        // The devices tab's behaviour, kept as long as the start screen.
        std::shared_ptr<DevicesTabController> devices;
        // The show tab, which lives as long as the home page.
        std::shared_ptr<ShowTabController> showTab;
    };

    explicit StartScreenController(Dependencies dependencies, QObject* parent = nullptr);
    // The show tab is no longer a page a show's start can report to.
    ~StartScreenController() override;

    bool showWelcome() const { return showWelcome_; }
    HomePageController* home() { return &home_; }
    QuickOptionsController* quickOptions() { return &quickOptions_; }
    ShowTabController* showTab() { return showTab_.get(); }
    WelcomePageController* welcome() { return &welcome_; }
    DevicesTabController* devices() { return devices_.get(); }

    // Stores that the welcome pages are completed, then takes them away. A failing write reaches the
    // welcome page, which stays.
    QCoro::Task<> completeWelcome();

signals:
    void showWelcomeChanged();

private:
    std::shared_ptr<PersistenceService> persistence_;
    std::shared_ptr<HomeScreens> screens_;
    bool showWelcome_;
    HomePageController home_;
    QuickOptionsController quickOptions_;
    WelcomePageController welcome_;
    std::shared_ptr<DevicesTabController> devices_;
    std::shared_ptr<ShowTabController> showTab_;
    Lifetime lifetime_;
};

/*
 * Puts the home page and the welcome pages together from one set of dependencies and decides which
 * shows first. The stored preference is read once, at construction; after that only
 * completeWelcome takes the welcome pages away. It does so when the welcome page calls onDone.
 */
#include "ui/home/StartScreenController.h"

#include "core/settings/PersistenceService.h"
#include "ui/home/HomeScreens.h"

namespace {

HomePageController::Dependencies withScreens(HomePageController::Dependencies home, HomeScreens* screens) {
    if (screens)
        home.screens = screens;
    // The home page gets a bare pointer; screens_ is declared before home_, so it is built first
    // and destroyed last.
    return home;
}

} // namespace

StartScreenController::StartScreenController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , persistence_(dependencies.persistence)
    , screens_(dependencies.screens)
    , showWelcome_(!persistence_->getWelcomeCompleted())
    , home_(withScreens(dependencies.home, screens_.get()))
    , quickOptions_({.settings = dependencies.home.settings})
    , welcome_({
          .settings = dependencies.home.settings,
          .navigator = dependencies.home.navigator,
          .onDone = [this] { return completeWelcome(); },
          .rebuildTray = dependencies.rebuildTray,
      })
    , devices_(std::move(dependencies.devices))
    , showTab_(std::move(dependencies.showTab)) {}

StartScreenController::~StartScreenController() {
    if (showTab_)
        showTab_->unmount();
}

QCoro::Task<> StartScreenController::completeWelcome() {
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<PersistenceService> persistence = persistence_;
    QCoro::Task<> stored = persistence->setWelcomeCompleted();
    co_await std::move(stored);
    // The controller may be gone after the wait, so alive is tested before the member is read. A
    // second completion finds showWelcome_ false and emits nothing.
    if (!alive.alive() || !showWelcome_)
        co_return;
    showWelcome_ = false;
    emit showWelcomeChanged();
}

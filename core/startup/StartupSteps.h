#pragma once

#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class PersistenceService;
class UiLanguage;

// What the desktop start needs from beyond the core; an empty member is skipped.
struct DesktopStartHooks {
    // Asks an instance already running on this computer to bring its window forward; true when one did.
    std::function<QCoro::Task<bool>(std::shared_ptr<PersistenceService> store)> askRunningInstance;
    // Builds the notification-area icon and its menu.
    std::function<QCoro::Task<>()> initTray;
};

// The steps of start-up that reach beyond the core; tests replace them with fakes.
struct StartupSteps {
    std::function<QCoro::Task<std::shared_ptr<PersistenceService>>()> initializeSettingsStore;
    std::function<QCoro::Task<>()> registerPluralRules;
    // The single-instance check and the desktop start; false when another instance took over.
    std::function<QCoro::Task<bool>(std::shared_ptr<PersistenceService> store, QStringList arguments)>
        desktopStart;
    std::function<void(qint64 bytes)> setImageCacheLimit;
};

// The steps of the running program, with the interface language that the settings store drives.
StartupSteps defaultStartupSteps(std::shared_ptr<UiLanguage> language, DesktopStartHooks hooks = {});

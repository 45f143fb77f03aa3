/*
 * Carries out the page's actions that take several awaited steps across the settings, the server,
 * discovery and the recent albums. The public methods check their input and then start static or
 * free coroutines, which hold their own copies of the shared pointers and so need no controller
 * after a suspension. The page travels along as a QPointer, which turns null once the controller
 * is destroyed and decides whether an error is shown. A new device name is stored first and then
 * takes the same restart path as a new port.
 */
#include "ui/settings/SettingsPageController.h"

#include "core/async/EventBoundary.h"
#include "core/autostart/AutoStart.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/library/RecentAlbums.h"
#include "i18n/CurrentTexts.h"
#include "network/multicast/MulticastService.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/ScanService.h"
#include "network/server/ServerService.h"

#include <algorithm>

namespace {

const Logger& pageLogger() {
    static const Logger logger(QStringLiteral("SettingsPage"));
    return logger;
}

// Completes without suspending, so a caller can await ignored input like any other action.
QCoro::Task<> nothingToDo() {
    co_return;
}

// Stops the server, then starts it with `alias` and `port`. The new state, or none when another start
// got in between; a failing start throws and leaves it stopped.
QCoro::Task<std::optional<ServerState>> restartServer(std::shared_ptr<ServerService> server, QString alias,
                                                      int port) {
    // start() is not called until stop() has finished; when stop() throws, the start is skipped
    // and the exception reaches the caller.
    co_await server->stop();
    QCoro::Task<std::optional<ServerState>> start = server->start(std::move(alias), port);
    co_return co_await std::move(start);
}

QCoro::Task<> limitRecents(std::shared_ptr<SettingsNotifier> settings, std::shared_ptr<RecentAlbums> recents,
                           int limit) {
    // The limit is stored before the trimming, so when storing throws no album has been dropped.
    co_await settings->setRecentMaxEntries(limit);
    co_await recents->trimRecents(limit);
}

// The question may stay open for a long time; the shared pointers in the parameters keep the
// navigator and the albums alive until it is answered, even when the page has gone.
QCoro::Task<> keepPinnedRecentsOnConfirmation(std::shared_ptr<AppNavigator> navigator,
                                              std::shared_ptr<RecentAlbums> recents) {
    const TextCatalog texts = currentTexts();
    QCoro::Task<bool> question =
        navigator->confirm(texts.recent().clearQuestion(), texts.recent().clearUnpinnedText());
    if (co_await std::move(question))
        co_await recents->keepPinnedRecents();
}

} // namespace

SettingsPageController::SettingsPageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

QCoro::Task<> SettingsPageController::applyServerSettings(std::optional<QString> alias,
                                                          std::optional<int> port) {
    // `this` becomes a QPointer here, before anything suspends, so the coroutine can later tell
    // whether the page still exists.
    return applyServerSettingsOn(dependencies_, this, std::move(alias), port);
}

// The restart, the registry's fresh start and the discovery settings belong to the program and run to
// their end also when the page is left meanwhile; only the error message belongs to the page.
QCoro::Task<> SettingsPageController::applyServerSettingsOn(Dependencies dependencies,
                                                            QPointer<SettingsPageController> page,
                                                            std::optional<QString> alias,
                                                            std::optional<int> port) {
    QString failure;
    try {
        // A copy taken before the restart fills in the missing arguments: with no alias and port
        // 5000, the stored device name goes with port 5000.
        const SettingsState current = dependencies.settings->state();
        QCoro::Task<std::optional<ServerState>> restart = restartServer(
            dependencies.server, alias.value_or(current.deviceName), port.value_or(current.port));
        const std::optional<ServerState> state = co_await std::move(restart);
        // Without a state another start got in between, so this restart has nothing to store;
        // discovery is still started afresh below.
        if (state) {
            co_await dependencies.settings->setAlias(state->alias);
            co_await dependencies.settings->setPort(state->port);
        }
        // The registry is emptied before the multicast settings and the scan take effect, so that
        // devices they find are not wiped out again.
        dependencies.nearbyDevices->reset();
        co_await dependencies.multicast->applyMulticastSettings();
        // Not awaited, so this task finishes without waiting for the scan.
        runGuarded(dependencies.scan->smartScan(true), pageLogger(), QStringLiteral("Smart scan failed"));
        co_return;
    } catch (...) {
        // The text is taken inside the handler because the exception is no longer the current one
        // after it.
        failure = describeCurrentException();
    }
    // Reached only after a failure, since the successful path returns inside the try block.
    if (page)
        dependencies.navigator->showErrorSnackBar(failure);
    else
        pageLogger().warning(QStringLiteral("Could not apply the server settings"), failure);
}

QCoro::Task<> SettingsPageController::changeDeviceName(std::optional<QString> entered) {
    if (!entered || entered->isEmpty())
        return nothingToDo();
    return changeDeviceNameOn(dependencies_, this, *entered);
}

// The name is stored as entered; the restart then stores the server's trimmed form.
QCoro::Task<> SettingsPageController::changeDeviceNameOn(Dependencies dependencies,
                                                         QPointer<SettingsPageController> page,
                                                         QString name) {
    // Both conditions are needed: entering the stored name again while the server is stopped goes
    // on to the restart and so can bring the server back.
    if (name == dependencies.settings->state().deviceName && dependencies.server->state())
        co_return;
    // Stored ahead of the restart, so the new name is kept even when the restart fails.
    co_await dependencies.settings->setAlias(name);
    QCoro::Task<> apply = applyServerSettingsOn(dependencies, page, name, std::nullopt);
    co_await std::move(apply);
}

QCoro::Task<> SettingsPageController::applyNetworkSettings(std::optional<int> port) {
    if (!port)
        return nothingToDo();
    return applyServerSettings(std::nullopt, *port);
}

QCoro::Task<> SettingsPageController::changeAutostart(bool enabled) {
    return changeAutostartOn(dependencies_, this, enabled);
}

QCoro::Task<> SettingsPageController::changeAutostartOn(Dependencies dependencies,
                                                        QPointer<SettingsPageController> page, bool enabled) {
    // Awaited first, so when storing throws the login entry is not touched.
    co_await dependencies.settings->setAutostart(enabled);
    QCoro::Task<bool> apply = applyAutostart(enabled);
    const bool applied = co_await std::move(apply);
    if (!applied && page)
        dependencies.navigator->showErrorSnackBar(currentTexts().settings().autostartFailed());
}

QCoro::Task<> SettingsPageController::changeRecentMaxEntries(std::optional<QString> entered) {
    bool read = false;
    // Read as a 64-bit number so that 3000000000, too large for an int, is still clamped and not
    // refused. A dismissed dialog, other text or a number beyond 64 bits leaves `read` false.
    const qlonglong number = entered ? entered->trimmed().toLongLong(&read, 10) : 0;
    if (!read)
        return nothingToDo();
    // Clamped before the cast, so the value fits an int: 3 becomes 5, and 3000000000 becomes 100.
    const int count =
        static_cast<int>(std::clamp<qlonglong>(number, minRecentMaxEntries, maxRecentMaxEntries));
    return limitRecents(dependencies_.settings, dependencies_.recentAlbums, count);
}

QCoro::Task<> SettingsPageController::clearRecents() {
    return keepPinnedRecentsOnConfirmation(dependencies_.navigator, dependencies_.recentAlbums);
}

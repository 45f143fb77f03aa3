#include "ui/settings/SettingsPageController.h"

#include "core/async/EventBoundary.h"
#include "core/autostart/AutoStart.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/library/RecentAlbums.h"
#include "gallery/library/RecentAlbumsProvider.h"
#include "i18n/CurrentTexts.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/DiscoveryProviders.h"
#include "ui/settings/RestartServerWithSettings.h"

#include <algorithm>

namespace {

const Logger& pageLogger() {
    static const Logger logger(QStringLiteral("SettingsPage"));
    return logger;
}

QCoro::Task<> nothingToDo() {
    co_return;
}

QCoro::Task<> limitRecents(std::shared_ptr<SettingsNotifier> settings, std::shared_ptr<RecentAlbums> recents,
                           int limit) {
    co_await settings->setRecentMaxEntries(limit);
    co_await recents->trimRecents(limit);
}

QCoro::Task<> keepPinnedRecentsOnConfirmation(std::shared_ptr<AppNavigator> navigator,
                                              std::shared_ptr<RecentAlbums> recents) {
    const TextCatalog texts = currentTexts();
    const bool confirmed =
        co_await navigator->confirm(texts.recent().clearQuestion(), texts.recent().clearUnpinnedText());
    if (confirmed)
        co_await recents->keepPinnedRecents();
}

} // namespace

SettingsPageController::SettingsPageController(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , container_(container) {}

QCoro::Task<> SettingsPageController::applyServerSettings(std::optional<QString> alias,
                                                          std::optional<int> port) {
    return applyServerSettingsOn(&container_, this, std::move(alias), port);
}

// Leaving the page while the server restarts still stores what the server took, but the discovery
// restart belongs to the page and is skipped with it.
QCoro::Task<> SettingsPageController::applyServerSettingsOn(ProviderContainer* container,
                                                            QPointer<SettingsPageController> page,
                                                            std::optional<QString> alias,
                                                            std::optional<int> port) {
    QString failure;
    try {
        const std::shared_ptr<SettingsNotifier> settings = container->read(settingsProvider);
        const SettingsState current = settings->state();
        const std::optional<ServerState> state = co_await restartServerWithSettings(
            container->read(serverProvider), alias.value_or(current.deviceName), port.value_or(current.port));
        if (state) {
            co_await settings->setAlias(state->alias);
            co_await settings->setPort(state->port);
        }
        if (!page)
            co_return;
        container->get(nearbyDevicesProvider).reset();
        co_await container->get(multicastProvider).applyMulticastSettings();
        runGuarded(container->get(scanServiceProvider).smartScan(true), pageLogger(),
                   QStringLiteral("Smart scan failed"));
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    if (page)
        container->get(appNavigatorProvider).showErrorSnackBar(failure);
    else
        pageLogger().warning(QStringLiteral("Could not apply the server settings"), failure);
}

QCoro::Task<> SettingsPageController::changeDeviceName(std::optional<QString> entered) {
    if (!entered || entered->isEmpty())
        return nothingToDo();
    return changeDeviceNameOn(&container_, this, *entered);
}

// The name is stored as entered; the restart then stores the server's trimmed form.
QCoro::Task<> SettingsPageController::changeDeviceNameOn(ProviderContainer* container,
                                                         QPointer<SettingsPageController> page,
                                                         QString name) {
    const std::shared_ptr<SettingsNotifier> settings = container->read(settingsProvider);
    if (name == settings->state().deviceName && container->get(serverProvider).state())
        co_return;
    co_await settings->setAlias(name);
    co_await applyServerSettingsOn(container, page, name, std::nullopt);
}

QCoro::Task<> SettingsPageController::applyNetworkSettings(std::optional<int> port) {
    if (!port)
        return nothingToDo();
    return applyServerSettings(std::nullopt, *port);
}

QCoro::Task<> SettingsPageController::changeAutostart(bool enabled) {
    return changeAutostartOn(&container_, this, enabled);
}

QCoro::Task<> SettingsPageController::changeAutostartOn(ProviderContainer* container,
                                                        QPointer<SettingsPageController> page, bool enabled) {
    co_await container->get(settingsProvider).setAutostart(enabled);
    const bool applied = co_await applyAutostart(enabled);
    if (!applied && page)
        container->get(appNavigatorProvider).showErrorSnackBar(currentTexts().settings().autostartFailed());
}

QCoro::Task<> SettingsPageController::changeRecentMaxEntries(std::optional<QString> entered) {
    bool read = false;
    const qlonglong number = entered ? entered->trimmed().toLongLong(&read, 10) : 0;
    if (!read)
        return nothingToDo();
    const int count =
        static_cast<int>(std::clamp<qlonglong>(number, minRecentMaxEntries, maxRecentMaxEntries));
    return limitRecents(container_.read(settingsProvider), container_.read(recentAlbumsProvider), count);
}

QCoro::Task<> SettingsPageController::clearRecents() {
    return keepPinnedRecentsOnConfirmation(container_.read(appNavigatorProvider),
                                           container_.read(recentAlbumsProvider));
}

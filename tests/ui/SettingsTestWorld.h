#pragma once

#include "core/navigator/NavigatorView.h"
#include "core/platform/SystemColors.h"
#include "core/settings/PersistenceService.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/RecentAlbums.h"
#include "network/fakes/FakeMulticast.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "ui/SettingsScreensFixture.h"
#include "ui/settings/AccentColorPageController.h"
#include "ui/settings/NetworkSettingsDialogController.h"
#include "ui/settings/SettingsPageController.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class Completion;
class MulticastService;

namespace settings_test {

// The root view's snack bars and confirmation dialog, answered by the test.
class RecordingNavigatorView : public NavigatorView {
public:
    void showErrorSnackBar(const QString& message) override { errors.append(message); }
    void showInfoSnackBar(const QString& message) override { infos.append(message); }
    QCoro::Task<bool> confirm(QString title, QString message) override {
        questions.append(title + QStringLiteral(" / ") + message);
        co_return answer;
    }

    QStringList errors;
    QStringList infos;
    QStringList questions;
    bool answer = false;
};

// "trim <n>" and "keep pinned", in call order.
class RecordingRecentAlbums : public RecentAlbums {
public:
    QCoro::Task<> trimRecents(int maxEntries) override {
        calls.append(QStringLiteral("trim %1").arg(maxEntries));
        co_return;
    }
    QCoro::Task<> keepPinnedRecents() override {
        calls.append(QStringLiteral("keep pinned"));
        co_return;
    }

    QStringList calls;
};

// Where a starting server waits before its readiness probe, while the gate is set and not completed.
struct ServerStartGate {
    std::shared_ptr<Completion> gate;
};

// The state container of a running program over an in-memory store holding a generated identity and
// the alias "Test Desk", with a fake clock, the navigator's view attached, the real server bound to the
// loopback address (its session and DNS-SD hooks do nothing), multicast on fake sockets and recent
// albums that only record. Smart scans are real; the store turns their DNS-SD, multicast and sweep off,
// so they send nothing. Values can be seeded into the store until the settings are first read.
struct SettingsTestWorld {
    explicit SettingsTestWorld(std::optional<SystemColors> systemColors = std::nullopt);
    ~SettingsTestWorld();

    SettingsTestWorld(const SettingsTestWorld&) = delete;
    SettingsTestWorld& operator=(const SettingsTestWorld&) = delete;

    // While set and not completed, a starting server waits before its readiness probe.
    void holdServerStarts(std::shared_ptr<Completion> gate);

    std::optional<PreferenceValue> stored(const QString& key) const { return store->value(key); }

    // What the settings page, the network dialog and the accent colour page work with in this world.
    SettingsPageController::Dependencies settingsPage();
    NetworkSettingsDialogController::Dependencies networkDialog();
    AccentColorPageController::Dependencies accentColorPage();
    // The settings and about tabs of this world, with the desktop recorded in `desktop`.
    SettingsScreens::Dependencies screens(SaveFilePanel* savePanel = nullptr);

    std::shared_ptr<FakePreferenceStore> store = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeNetwork> multicastNetwork = std::make_shared<FakeNetwork>();
    std::shared_ptr<RecordingRecentAlbums> recents = std::make_shared<RecordingRecentAlbums>();
    RecordingNavigatorView navigator;
    std::shared_ptr<DesktopRecorder> desktop = std::make_shared<DesktopRecorder>();
    QTemporaryDir pagesFolder;
    std::unique_ptr<ProviderContainer> container;

private:
    std::shared_ptr<ServerStartGate> startGate_ = std::make_shared<ServerStartGate>();
};

} // namespace settings_test

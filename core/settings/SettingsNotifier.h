#pragma once

#include "core/platform/DeviceType.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsFields.h"
#include "core/settings/SettingsState.h"
#include "core/state/StateNotifier.h"

#include <QList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>

// The only writer of the settings record. Each setter applies its field's limit, and when the result
// differs from the current field it publishes the new record at once and then persists the one key; it
// completes after the store has persisted it (at once when nothing changed). Setters are not serialised:
// two quick changes of one setting each publish and write in call order, so record and store end with
// the later. The store is read once, when the notifier is made.
class SettingsNotifier : public StateNotifier<SettingsState> {
    Q_OBJECT
public:
    explicit SettingsNotifier(std::shared_ptr<PersistenceService> persistence);

    // The record as the store holds it, every field read in order.
    static SettingsState init(const PersistenceService& persistence);

    // The setter of any field: set<&SettingsState::slideshowLoop>(false). A port outside 1..65535 becomes
    // 41287, a multicast port outside it nothing; the slideshow interval is clamped to 3..60 seconds and
    // the recent-album limit to 5..100. The locale switches the interface language before it is stored.
    template <auto Member> QCoro::Task<> set(SettingsValue<Member> value);

    // The set becomes its bit set: the OR of 2 to the power of each type's index.
    QCoro::Task<> setHideDeviceTypes(const QList<DeviceType>& types);

    // Named setters for their callers elsewhere in the program.
    QCoro::Task<> setAlias(QString alias) { return set<&SettingsState::deviceName>(std::move(alias)); }
    QCoro::Task<> setPort(int port) { return set<&SettingsState::port>(port); }
    QCoro::Task<> setMulticastScan(bool enabled) { return set<&SettingsState::multicastScan>(enabled); }
    QCoro::Task<> setMdnsScan(bool enabled) { return set<&SettingsState::mdnsScan>(enabled); }
    QCoro::Task<> setMulticastGroup(QString group) {
        return set<&SettingsState::multicastGroup>(std::move(group));
    }
    QCoro::Task<> setMulticastPort(std::optional<int> port) {
        return set<&SettingsState::multicastPort>(port);
    }
    QCoro::Task<> setFullNetScan(bool enabled) { return set<&SettingsState::fullNetScan>(enabled); }
    QCoro::Task<> setScanIpRange(std::optional<QString> range) {
        return set<&SettingsState::scanIpRange>(std::move(range));
    }
    QCoro::Task<> setThemeMode(AppThemeMode mode) { return set<&SettingsState::themeMode>(mode); }
    QCoro::Task<> setPrimaryColor(std::optional<QRgb> color) {
        return set<&SettingsState::primaryColor>(color);
    }
    QCoro::Task<> setAutostart(bool enabled) { return set<&SettingsState::autostart>(enabled); }
    QCoro::Task<> setBlockUnpaired(bool enabled) { return set<&SettingsState::blockUnpaired>(enabled); }
    QCoro::Task<> setRecentZoom(int zoom) { return set<&SettingsState::recentZoom>(zoom); }
    QCoro::Task<> setRecentMaxEntries(int count) { return set<&SettingsState::recentMaxEntries>(count); }

private:
    std::shared_ptr<PersistenceService> persistence_;
};

// Publishes first, so watchers see the change at once; the write starts before anything else can run and
// completes when the store has persisted it.
template <auto Member> QCoro::Task<> SettingsNotifier::set(SettingsValue<Member> value) {
    value = settingsField<Member>().rule.limit(std::move(value));
    if (state().*Member == value)
        co_return;
    setState(state().copyWith(Member, value));
    const std::shared_ptr<PersistenceService> persistence = persistence_;
    QCoro::Task<> persisting = persistence->set<Member>(std::move(value));
    co_await std::move(persisting);
}

#pragma once

#include "core/platform/DeviceType.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsState.h"
#include "core/state/StateNotifier.h"

#include <QList>
#include <memory>
#include <qcoro/qcorotask.h>

// The only writer of the settings record. Each setter applies its limit, and when the result differs from
// the current field it publishes the new record at once and then persists the one key; it completes
// after the store has persisted it (at once when nothing changed). Setters are not serialised: two quick
// changes of one setting each publish and write in call order, so record and store end with the later.
// The store is read once, when the notifier is made.
class SettingsNotifier : public StateNotifier<SettingsState> {
    Q_OBJECT
public:
    explicit SettingsNotifier(std::shared_ptr<PersistenceService> persistence);

    // The record as the store holds it, from the 25 getters in field order.
    static SettingsState init(const PersistenceService& persistence);

    QCoro::Task<> setAlias(QString alias);
    // Outside 1..65535 becomes 41287.
    QCoro::Task<> setPort(int port);
    QCoro::Task<> setMulticastScan(bool enabled);
    QCoro::Task<> setMdnsScan(bool enabled);
    QCoro::Task<> setMulticastGroup(QString group);
    // Outside 1..65535 becomes nothing.
    QCoro::Task<> setMulticastPort(std::optional<int> port);
    QCoro::Task<> setFullNetScan(bool enabled);
    QCoro::Task<> setScanIpRange(std::optional<QString> range);
    QCoro::Task<> setThemeMode(AppThemeMode mode);
    QCoro::Task<> setPrimaryColor(std::optional<QRgb> color);
    // Nothing follows the device's language; the texts switch before the choice is stored.
    QCoro::Task<> setLocale(std::optional<AppLocale> locale);
    QCoro::Task<> setAutostart(bool enabled);
    QCoro::Task<> setCloseToTray(bool enabled);
    QCoro::Task<> setBlockUnpaired(bool enabled);
    QCoro::Task<> setHideUnpaired(bool enabled);
    // The set becomes its bit set: the OR of 2 to the power of each type's index.
    QCoro::Task<> setHideDeviceTypes(QList<DeviceType> types);
    QCoro::Task<> setSaveToRecent(bool enabled);
    QCoro::Task<> setRecentZoom(int zoom);
    QCoro::Task<> setSlideshowAutoplay(bool enabled);
    // Clamped to 3..60 seconds.
    QCoro::Task<> setSlideshowInterval(int seconds);
    QCoro::Task<> setSlideshowTransitionType(SlideshowTransitionType type);
    QCoro::Task<> setSlideshowLoop(bool enabled);
    QCoro::Task<> setSlideshowShuffle(bool enabled);
    QCoro::Task<> setSlideshowFullscreen(bool enabled);
    // Clamped to 5..100.
    QCoro::Task<> setRecentMaxEntries(int count);

private:
    template <class T>
    QCoro::Task<> change(T SettingsState::*field, T value, QCoro::Task<> (PersistenceService::*persist)(T));

    std::shared_ptr<PersistenceService> persistence_;
};

// The settings notifier of the app-wide container, made on first use over the installed store.
inline const Provider<SettingsNotifier> settingsProvider{
    "settingsProvider", [](ProviderContainer& container) {
        return std::make_shared<SettingsNotifier>(container.read(persistenceProvider));
    }};

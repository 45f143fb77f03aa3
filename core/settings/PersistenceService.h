#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "core/settings/AppThemeMode.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/SlideshowTransitionType.h"
#include "core/settings/UiLanguage.h"
#include "i18n/AppLocale.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The program's only configuration store: every stored value has one key, one kind, a default for when
// the key is absent and, where it has one, a range that each read applies. It holds the settings, the
// device identity, the favourite devices, the window geometry, the welcome flag and the store version.
// Getters read the store at the moment of the call; each setter writes one key and completes when the
// change is persisted. One instance is made per process, before the state container, and lives until
// the process ends.
class PersistenceService {
public:
    using ComputerNameSource = std::function<QCoro::Task<QString>()>;

    PersistenceService(std::shared_ptr<PreferenceStore> store, std::shared_ptr<UiLanguage> language);

    // Opens the program's store (an INI file in the application config folder) and prepares it as below,
    // with the interface language of the texts runtime and this computer's name. Throws
    // PreferenceStoreError when the store cannot be opened.
    static QCoro::Task<std::shared_ptr<PersistenceService>> initialize();
    // Applies the stored language, writes the first-start entries, makes a new identity when any part of
    // it is missing or the parts do not belong together, and names the device when it has no alias.
    static QCoro::Task<std::shared_ptr<PersistenceService>> initialize(std::shared_ptr<PreferenceStore> store,
                                                                       std::shared_ptr<UiLanguage> language,
                                                                       ComputerNameSource computerName);

    QString getAlias() const;
    int getPort() const;
    bool getMulticastScan() const;
    bool getMdnsScan() const;
    QString getMulticastGroup() const;
    std::optional<int> getMulticastPort() const;
    bool getFullNetScan() const;
    std::optional<QString> getScanIpRange() const;
    AppThemeMode getThemeMode() const;
    std::optional<QRgb> getPrimaryColor() const;
    std::optional<AppLocale> getLocale() const;
    bool getAutostart() const;
    bool getCloseToTray() const;
    bool getBlockUnpaired() const;
    bool getHideUnpaired() const;
    int getHideDeviceTypes() const;
    bool getSaveToRecent() const;
    int getRecentZoom() const;
    bool getSlideshowAutoplay() const;
    int getSlideshowInterval() const;
    SlideshowTransitionType getSlideshowTransitionType() const;
    bool getSlideshowLoop() const;
    bool getSlideshowShuffle() const;
    bool getSlideshowFullscreen() const;
    int getRecentMaxEntries() const;
    bool getWelcomeCompleted() const;
    // Throws PreferenceStoreError when "key", "cert" or "fingerprint" is missing.
    StoredSecurityContext getSecurityContext() const;
    // One JSON text per favourite device.
    QStringList getFavoriteDevices() const;
    // The JSON text of the main window's geometry, when one is stored.
    std::optional<QString> getWindowDimensions() const;

    // A setter given nothing removes its key.
    QCoro::Task<> setAlias(QString alias);
    QCoro::Task<> setPort(int port);
    QCoro::Task<> setMulticastScan(bool enabled);
    QCoro::Task<> setMdnsScan(bool enabled);
    QCoro::Task<> setMulticastGroup(QString group);
    QCoro::Task<> setMulticastPort(std::optional<int> port);
    QCoro::Task<> setFullNetScan(bool enabled);
    QCoro::Task<> setScanIpRange(std::optional<QString> range);
    QCoro::Task<> setThemeMode(AppThemeMode mode);
    QCoro::Task<> setPrimaryColor(std::optional<QRgb> color);
    // Switches the interface language first (or lets it follow the device), then stores the choice.
    QCoro::Task<> setLocale(std::optional<AppLocale> locale);
    QCoro::Task<> setAutostart(bool enabled);
    QCoro::Task<> setCloseToTray(bool enabled);
    QCoro::Task<> setBlockUnpaired(bool enabled);
    QCoro::Task<> setHideUnpaired(bool enabled);
    QCoro::Task<> setHideDeviceTypes(int bits);
    QCoro::Task<> setSaveToRecent(bool enabled);
    QCoro::Task<> setRecentZoom(int zoom);
    QCoro::Task<> setSlideshowAutoplay(bool enabled);
    QCoro::Task<> setSlideshowInterval(int seconds);
    QCoro::Task<> setSlideshowTransitionType(SlideshowTransitionType type);
    QCoro::Task<> setSlideshowLoop(bool enabled);
    QCoro::Task<> setSlideshowShuffle(bool enabled);
    QCoro::Task<> setSlideshowFullscreen(bool enabled);
    QCoro::Task<> setRecentMaxEntries(int count);
    QCoro::Task<> setWelcomeCompleted();
    QCoro::Task<> setFavoriteDevices(QStringList devices);
    QCoro::Task<> setWindowDimensions(QString dimensionsJson);

    // Removes every key: the next start is a first start with a new identity. Until then the store
    // refuses every write, so that nothing the running program still holds in memory (favourites,
    // window geometry, settings) is saved back over the reset.
    QCoro::Task<> clearAll();

private:
    QCoro::Task<> restoreLocale();
    QCoro::Task<> writeFirstStartEntries();
    QCoro::Task<> ensureIdentity();
    QCoro::Task<> ensureAlias(ComputerNameSource computerName);

    QCoro::Task<> writeKey(QString key, PreferenceValue value);
    QCoro::Task<> removeKey(QString key);
    bool refusesWriteOf(const QString& key) const;
    bool readBool(const QString& key, bool fallback) const;

    std::shared_ptr<PreferenceStore> store_;
    std::shared_ptr<UiLanguage> language_;
    bool cleared_ = false;
};

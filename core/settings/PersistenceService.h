#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/SettingsFields.h"
#include "core/settings/SettingsState.h"
#include "core/settings/UiLanguage.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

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
    // with this computer's name. Throws PreferenceStoreError when the store cannot be opened.
    static QCoro::Task<std::shared_ptr<PersistenceService>> initialize(std::shared_ptr<UiLanguage> language);
    // Applies the stored language, writes the first-start entries, makes a new identity when any part of
    // it is missing or the parts do not belong together, and names the device when it has no alias.
    static QCoro::Task<std::shared_ptr<PersistenceService>> initialize(std::shared_ptr<PreferenceStore> store,
                                                                       std::shared_ptr<UiLanguage> language,
                                                                       ComputerNameSource computerName);

    // The settings as the store holds them: every row of settingsFields read through its rule, in field
    // order.
    SettingsState getSettings() const;
    // One setting as the store holds it: get<&SettingsState::port>().
    template <auto Member> SettingsValue<Member> get() const;
    int getPort() const { return get<&SettingsState::port>(); }
    bool getWelcomeCompleted() const;
    // Throws PreferenceStoreError when "key", "cert" or "fingerprint" is missing.
    StoredSecurityContext getSecurityContext() const;
    // One JSON text per favourite device.
    QStringList getFavoriteDevices() const;
    // The JSON text of the main window's geometry, when one is stored.
    std::optional<QString> getWindowDimensions() const;
    // One of the older geometry keys ("window_pos_x", "window_pos_y", "window_width", "window_height"),
    // stored as a whole or a decimal number; nothing for any other key.
    std::optional<double> getLegacyWindowNumber(const QString& key) const;

    // Stores one setting under its row's key, held to its row's limit; nothing removes the key. The locale
    // first becomes the interface language (or the language follows the device again), then is stored.
    template <auto Member> QCoro::Task<> set(SettingsValue<Member> value);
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

    // Writes the value, or removes the key for nothing.
    QCoro::Task<> storeValue(QString key, std::optional<PreferenceValue> value);
    QCoro::Task<> writeKey(QString key, PreferenceValue value);
    QCoro::Task<> removeKey(QString key);
    bool refusesWriteOf(const QString& key) const;

    std::shared_ptr<PreferenceStore> store_;
    std::shared_ptr<UiLanguage> language_;
    bool cleared_ = false;
};

template <auto Member> SettingsValue<Member> PersistenceService::get() const {
    const auto& field = settingsField<Member>();
    return field.rule.read(*store_, field.storeKey());
}

template <auto Member> QCoro::Task<> PersistenceService::set(SettingsValue<Member> value) {
    const auto& field = settingsField<Member>();
    value = field.rule.limit(std::move(value));
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field.rule)>, LocaleRule>) {
        QCoro::Task<> switching = value ? language_->setLocale(*value) : language_->useDeviceLocale();
        co_await std::move(switching);
    }
    QCoro::Task<> storing = storeValue(field.storeKey(), field.rule.stored(std::move(value)));
    co_await std::move(storing);
}

/*
 * Prepares the settings store at start-up and then serves typed reads and writes over it.
 * initialize() settles the language, the first-start entries, the identity and the alias in turn,
 * writing straight to the store. Later changes pass through writeKey() or removeKey(), which both
 * consult refusesWriteOf(). Once clearAll() has run, that check turns them into logged no-ops, so
 * late writes cannot refill the emptied store.
 */
#include "core/settings/PersistenceService.h"

#include "core/identity/SecurityContextCheck.h"
#include "core/identity/SecurityContextGenerator.h"
#include "core/locale/LocaleResolution.h"
#include "core/logging/Logger.h"
#include "core/settings/AppPreferenceStore.h"
#include "core/settings/ComputerName.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/PreferenceStoreError.h"
#include "core/settings/SettingsDefaults.h"

namespace {

const Logger& initLogger() {
    static const Logger logger(QStringLiteral("Init"));
    return logger;
}

const Logger& settingsLogger() {
    static const Logger logger(QStringLiteral("Settings"));
    return logger;
}

// An already completed task for refused writes: the caller awaits it as usual and sees no error.
QCoro::Task<> finished() {
    co_return;
}

} // namespace

PersistenceService::PersistenceService(std::shared_ptr<PreferenceStore> store,
                                       std::shared_ptr<UiLanguage> language)
    : store_(std::move(store))
    , language_(std::move(language)) {}

// Uses the program's own store and this computer's name; a store that cannot be opened surfaces as
// an exception when the task is awaited.
QCoro::Task<std::shared_ptr<PersistenceService>>
PersistenceService::initialize(std::shared_ptr<UiLanguage> language) {
    QCoro::Task<std::shared_ptr<PersistenceService>> initializing =
        initialize(openAppPreferenceStore(), std::move(language), &computerName);
    co_return co_await std::move(initializing);
}

QCoro::Task<std::shared_ptr<PersistenceService>>
PersistenceService::initialize(std::shared_ptr<PreferenceStore> store, std::shared_ptr<UiLanguage> language,
                               ComputerNameSource computerName) {
    auto service = std::make_shared<PersistenceService>(std::move(store), std::move(language));
    // The order matters: ensureIdentity() takes the display name from the language object, so the
    // locale is settled first. Each step is awaited before the next, and a failed write ends the
    // initialisation with its exception.
    co_await service->restoreLocale();
    co_await service->writeFirstStartEntries();
    co_await service->ensureIdentity();
    co_await service->ensureAlias(std::move(computerName));
    co_return service;
}

// A stored tag that names no locale exactly (a bare "zh", a regional "pt-BR", a tag of another program)
// is replaced by the tag it resolves to, or removed when it resolves to nothing: otherwise the settings
// record would show "follow the device" while the texts keep the stored language, and choosing the
// device's language again would change nothing.
QCoro::Task<> PersistenceService::restoreLocale() {
    std::optional<QString> stored = store_->readText(PreferenceKey::locale);
    if (stored && !appLocaleFromTag(*stored)) {
        const std::optional<AppLocale> resolved = matchLocaleTag(*stored);
        if (resolved) {
            const QString tag = localeTag(*resolved);
            initLogger().info(QStringLiteral("Stored locale \"%1\" is kept as \"%2\"").arg(*stored, tag));
            co_await store_->write(PreferenceKey::locale, tag);
            // Keeps the local copy in step with the store, because the language is chosen from it
            // below.
            stored = tag;
        } else {
            initLogger().info(
                QStringLiteral("Stored locale \"%1\" matches no language; removed").arg(*stored));
            co_await store_->remove(PreferenceKey::locale);
            stored.reset();
        }
    }
    if (stored)
        co_await language_->setLocaleFromTag(*stored);
    else
        co_await language_->useDeviceLocale();
}

QCoro::Task<> PersistenceService::writeFirstStartEntries() {
    // The version key marks a store that has been set up. Only a store without it gets the
    // first-start colour; in an older one a missing colour stays missing.
    if (!store_->contains(PreferenceKey::version)) {
        co_await store_->write(PreferenceKey::version, qint64(storeVersion));
        co_await store_->write(PreferenceKey::primaryColor, qint64(firstStartPrimaryColor));
        co_await store_->write(PreferenceKey::welcomeCompleted, false);
    } else if (!store_->contains(PreferenceKey::welcomeCompleted)) {
        // A store from before the welcome pages existed: its user has set the program up already.
        co_await store_->write(PreferenceKey::welcomeCompleted, true);
    }
}

// The three parts are replaced together, in one flush, whenever one is missing or they do not belong
// together (a hand-edited file, a copy from elsewhere): a fingerprint that is not the certificate's, or a
// key that is not the certificate's, would otherwise keep the server from ever starting.
QCoro::Task<> PersistenceService::ensureIdentity() {
    // All three must be readable as text before getSecurityContext() is called, since it throws on
    // the first missing part.
    const bool complete = store_->readText(PreferenceKey::fingerprint) &&
                          store_->readText(PreferenceKey::privateKey) &&
                          store_->readText(PreferenceKey::certificate);
    if (complete) {
        const std::optional<QString> problem = findSecurityContextProblem(getSecurityContext());
        if (!problem)
            co_return;
        initLogger().warning(QStringLiteral("The stored identity is unusable; a new one replaces it"),
                             *problem);
    }
    // Reached both when a part is missing and when the check found a problem; a usable identity
    // has returned above.
    const StoredSecurityContext identity = generateSecurityContext(language_->appDisplayName());
    std::vector<std::pair<QString, PreferenceValue>> entries;
    entries.emplace_back(PreferenceKey::privateKey, identity.privateKey);
    entries.emplace_back(PreferenceKey::certificate, identity.certificate);
    entries.emplace_back(PreferenceKey::fingerprint, identity.certificateHash);
    co_await store_->writeAll(std::move(entries));
}

QCoro::Task<> PersistenceService::ensureAlias(ComputerNameSource computerName) {
    // An existing alias is kept, even an empty one, and the name lookup is skipped.
    if (store_->contains(PreferenceKey::alias))
        co_return;
    const QString name = co_await computerName();
    const QString alias = name.isEmpty() ? defaultAlias() : name;
    co_await store_->write(PreferenceKey::alias, alias);
}

// Walks the shared field list and lets each field's rule read its own key, so defaults and limits
// come from the rules. An IntRule field without a stored value, for example, gets its fallback
// passed through its range.
SettingsState PersistenceService::getSettings() const {
    SettingsState settings;
    forEachSettingsField([this, &settings](const auto& field) {
        settings.*field.member = field.rule.read(*store_, field.storeKey());
    });
    return settings;
}

// After clearAll() the key is gone, so this reads false again.
bool PersistenceService::getWelcomeCompleted() const {
    return store_->readBool(PreferenceKey::welcomeCompleted).value_or(false);
}

// Throws PreferenceStoreError naming the first part that is missing, in the order private key,
// certificate, fingerprint. That includes any call made after clearAll().
StoredSecurityContext PersistenceService::getSecurityContext() const {
    const auto require = [this](const QString& key) {
        std::optional<QString> value = store_->readText(key);
        if (!value)
            throw PreferenceStoreError("the stored identity lacks \"" + key.toStdString() + "\"");
        return *value;
    };
    StoredSecurityContext context;
    context.privateKey = require(PreferenceKey::privateKey);
    context.certificate = require(PreferenceKey::certificate);
    context.certificateHash = require(PreferenceKey::fingerprint);
    return context;
}

QStringList PersistenceService::getFavoriteDevices() const {
    return store_->readTextList(PreferenceKey::devices).value_or(QStringList());
}

std::optional<QString> PersistenceService::getWindowDimensions() const {
    return store_->readText(PreferenceKey::windowDimensions);
}

// Answers for the four legacy window keys only. A stored "800" is read as an integer and gives
// 800.0; "800.5" fails as an integer and is parsed from its text; "abc" gives nothing.
std::optional<double> PersistenceService::getLegacyWindowNumber(const QString& key) const {
    if (key != PreferenceKey::legacyWindowX && key != PreferenceKey::legacyWindowY &&
        key != PreferenceKey::legacyWindowWidth && key != PreferenceKey::legacyWindowHeight)
        return std::nullopt;
    if (const std::optional<qint64> whole = store_->readInt(key))
        return static_cast<double>(*whole);
    const std::optional<QString> text = store_->readText(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double number = text->toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QCoro::Task<> PersistenceService::setWelcomeCompleted() {
    return writeKey(PreferenceKey::welcomeCompleted, true);
}

QCoro::Task<> PersistenceService::setFavoriteDevices(QStringList devices) {
    return writeKey(PreferenceKey::devices, std::move(devices));
}

QCoro::Task<> PersistenceService::setWindowDimensions(QString dimensionsJson) {
    return writeKey(PreferenceKey::windowDimensions, std::move(dimensionsJson));
}

QCoro::Task<> PersistenceService::clearAll() {
    // Set before clearing starts, so a write made while the clear is still being saved is refused
    // too. It stays set even if that save fails.
    cleared_ = true;
    return store_->clear();
}

// Takes what a rule's stored() returns: a value is written, and nothing removes the key, as when
// the user goes back to the device's language.
QCoro::Task<> PersistenceService::storeValue(QString key, std::optional<PreferenceValue> value) {
    if (!value)
        return removeKey(std::move(key));
    return writeKey(std::move(key), std::move(*value));
}

QCoro::Task<> PersistenceService::writeKey(QString key, PreferenceValue value) {
    if (refusesWriteOf(key))
        return finished();
    // Returns the store's own task, so a failed save reaches the caller.
    return store_->write(std::move(key), std::move(value));
}

QCoro::Task<> PersistenceService::removeKey(QString key) {
    if (refusesWriteOf(key))
        return finished();
    return store_->remove(std::move(key));
}

// Logs a warning for each refused change, naming the key but not the value. Removals are refused
// as well.
bool PersistenceService::refusesWriteOf(const QString& key) const {
    if (!cleared_)
        return false;
    settingsLogger().warning(
        QStringLiteral("Not saving \"%1\": the settings were reset and stay empty until the next start")
            .arg(key));
    return true;
}

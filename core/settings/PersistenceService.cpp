#include "core/settings/PersistenceService.h"

#include "core/identity/SecurityContextCheck.h"
#include "core/identity/SecurityContextGenerator.h"
#include "core/logging/Logger.h"
#include "core/settings/AppPreferenceStore.h"
#include "core/settings/AppUiLanguage.h"
#include "core/settings/ComputerName.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/PreferenceStoreError.h"
#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsLimits.h"

namespace {

const Logger& initLogger() {
    static const Logger logger(QStringLiteral("Init"));
    return logger;
}

const Logger& settingsLogger() {
    static const Logger logger(QStringLiteral("Settings"));
    return logger;
}

QCoro::Task<> finished() {
    co_return;
}

} // namespace

PersistenceService::PersistenceService(std::shared_ptr<PreferenceStore> store,
                                       std::shared_ptr<UiLanguage> language)
    : store_(std::move(store))
    , language_(std::move(language)) {}

QCoro::Task<std::shared_ptr<PersistenceService>> PersistenceService::initialize() {
    std::shared_ptr<PreferenceStore> store = openAppPreferenceStore();
    co_return co_await initialize(std::move(store), std::make_shared<AppUiLanguage>(), &computerName);
}

QCoro::Task<std::shared_ptr<PersistenceService>>
PersistenceService::initialize(std::shared_ptr<PreferenceStore> store, std::shared_ptr<UiLanguage> language,
                               ComputerNameSource computerName) {
    auto service = std::make_shared<PersistenceService>(std::move(store), std::move(language));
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
    const StoredSecurityContext identity = generateSecurityContext(language_->appDisplayName());
    std::vector<std::pair<QString, PreferenceValue>> entries;
    entries.emplace_back(PreferenceKey::privateKey, identity.privateKey);
    entries.emplace_back(PreferenceKey::certificate, identity.certificate);
    entries.emplace_back(PreferenceKey::fingerprint, identity.certificateHash);
    co_await store_->writeAll(std::move(entries));
}

QCoro::Task<> PersistenceService::ensureAlias(ComputerNameSource computerName) {
    if (store_->contains(PreferenceKey::alias))
        co_return;
    const QString name = co_await computerName();
    const QString alias = name.isEmpty() ? defaultAlias() : name;
    co_await store_->write(PreferenceKey::alias, alias);
}

bool PersistenceService::readBool(const QString& key, bool fallback) const {
    return store_->readBool(key).value_or(fallback);
}

QString PersistenceService::getAlias() const {
    return store_->readText(PreferenceKey::alias).value_or(defaultAlias());
}

int PersistenceService::getPort() const {
    return limitPort(store_->readInt(PreferenceKey::port).value_or(defaultServerPort));
}

bool PersistenceService::getMulticastScan() const {
    return readBool(PreferenceKey::multicastScan, defaultMulticastScan);
}

bool PersistenceService::getMdnsScan() const {
    return readBool(PreferenceKey::mdnsScan, defaultMdnsScan);
}

QString PersistenceService::getMulticastGroup() const {
    return store_->readText(PreferenceKey::multicastGroup).value_or(defaultMulticastGroup());
}

std::optional<int> PersistenceService::getMulticastPort() const {
    return limitMulticastPort(store_->readInt(PreferenceKey::multicastPort));
}

bool PersistenceService::getFullNetScan() const {
    return readBool(PreferenceKey::fullNetScan, defaultFullNetScan);
}

std::optional<QString> PersistenceService::getScanIpRange() const {
    return store_->readText(PreferenceKey::scanIpRange);
}

AppThemeMode PersistenceService::getThemeMode() const {
    const std::optional<QString> name = store_->readText(PreferenceKey::themeMode);
    return name ? appThemeModeFromName(*name).value_or(AppThemeMode::System) : AppThemeMode::System;
}

std::optional<QRgb> PersistenceService::getPrimaryColor() const {
    const std::optional<qint64> stored = store_->readInt(PreferenceKey::primaryColor);
    if (!stored)
        return std::nullopt;
    return static_cast<QRgb>(static_cast<quint64>(*stored) & 0xFFFFFFFFu);
}

std::optional<AppLocale> PersistenceService::getLocale() const {
    const std::optional<QString> tag = store_->readText(PreferenceKey::locale);
    return tag ? appLocaleFromTag(*tag) : std::nullopt;
}

bool PersistenceService::getAutostart() const {
    return readBool(PreferenceKey::autostart, defaultAutostart);
}

bool PersistenceService::getCloseToTray() const {
    return readBool(PreferenceKey::closeToTray, defaultCloseToTray);
}

bool PersistenceService::getBlockUnpaired() const {
    return readBool(PreferenceKey::blockUnpaired, defaultBlockUnpaired);
}

bool PersistenceService::getHideUnpaired() const {
    return readBool(PreferenceKey::hideUnpaired, defaultHideUnpaired);
}

int PersistenceService::getHideDeviceTypes() const {
    return saturateToInt(store_->readInt(PreferenceKey::hideDeviceTypes).value_or(defaultHideDeviceTypes));
}

bool PersistenceService::getSaveToRecent() const {
    return readBool(PreferenceKey::saveToRecent, defaultSaveToRecent);
}

int PersistenceService::getRecentZoom() const {
    return saturateToInt(store_->readInt(PreferenceKey::recentZoom).value_or(defaultRecentZoom));
}

bool PersistenceService::getSlideshowAutoplay() const {
    return readBool(PreferenceKey::slideshowAutoplay, defaultSlideshowAutoplay);
}

int PersistenceService::getSlideshowInterval() const {
    return clampSlideshowInterval(
        store_->readInt(PreferenceKey::slideshowInterval).value_or(defaultSlideshowInterval));
}

SlideshowTransitionType PersistenceService::getSlideshowTransitionType() const {
    const std::optional<QString> name = store_->readText(PreferenceKey::slideshowTransitionType);
    return name ? slideshowTransitionTypeFromName(*name).value_or(SlideshowTransitionType::Slide)
                : SlideshowTransitionType::Slide;
}

bool PersistenceService::getSlideshowLoop() const {
    return readBool(PreferenceKey::slideshowLoop, defaultSlideshowLoop);
}

bool PersistenceService::getSlideshowShuffle() const {
    return readBool(PreferenceKey::slideshowShuffle, defaultSlideshowShuffle);
}

bool PersistenceService::getSlideshowFullscreen() const {
    return readBool(PreferenceKey::slideshowFullscreen, defaultSlideshowFullscreen);
}

int PersistenceService::getRecentMaxEntries() const {
    return clampRecentMaxEntries(
        store_->readInt(PreferenceKey::recentMaxEntries).value_or(defaultRecentMaxEntries));
}

bool PersistenceService::getWelcomeCompleted() const {
    return readBool(PreferenceKey::welcomeCompleted, false);
}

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

QCoro::Task<> PersistenceService::setAlias(QString alias) {
    return writeKey(PreferenceKey::alias, std::move(alias));
}

QCoro::Task<> PersistenceService::setPort(int port) {
    return writeKey(PreferenceKey::port, qint64(port));
}

QCoro::Task<> PersistenceService::setMulticastScan(bool enabled) {
    return writeKey(PreferenceKey::multicastScan, enabled);
}

QCoro::Task<> PersistenceService::setMdnsScan(bool enabled) {
    return writeKey(PreferenceKey::mdnsScan, enabled);
}

QCoro::Task<> PersistenceService::setMulticastGroup(QString group) {
    return writeKey(PreferenceKey::multicastGroup, std::move(group));
}

QCoro::Task<> PersistenceService::setMulticastPort(std::optional<int> port) {
    if (!port)
        return removeKey(PreferenceKey::multicastPort);
    return writeKey(PreferenceKey::multicastPort, qint64(*port));
}

QCoro::Task<> PersistenceService::setFullNetScan(bool enabled) {
    return writeKey(PreferenceKey::fullNetScan, enabled);
}

QCoro::Task<> PersistenceService::setScanIpRange(std::optional<QString> range) {
    if (!range)
        return removeKey(PreferenceKey::scanIpRange);
    return writeKey(PreferenceKey::scanIpRange, std::move(*range));
}

QCoro::Task<> PersistenceService::setThemeMode(AppThemeMode mode) {
    return writeKey(PreferenceKey::themeMode, appThemeModeName(mode));
}

QCoro::Task<> PersistenceService::setPrimaryColor(std::optional<QRgb> color) {
    if (!color)
        return removeKey(PreferenceKey::primaryColor);
    return writeKey(PreferenceKey::primaryColor, qint64(*color));
}

QCoro::Task<> PersistenceService::setLocale(std::optional<AppLocale> locale) {
    if (locale) {
        co_await language_->setLocale(*locale);
        co_await writeKey(PreferenceKey::locale, localeTag(*locale));
    } else {
        co_await language_->useDeviceLocale();
        co_await removeKey(PreferenceKey::locale);
    }
}

QCoro::Task<> PersistenceService::setAutostart(bool enabled) {
    return writeKey(PreferenceKey::autostart, enabled);
}

QCoro::Task<> PersistenceService::setCloseToTray(bool enabled) {
    return writeKey(PreferenceKey::closeToTray, enabled);
}

QCoro::Task<> PersistenceService::setBlockUnpaired(bool enabled) {
    return writeKey(PreferenceKey::blockUnpaired, enabled);
}

QCoro::Task<> PersistenceService::setHideUnpaired(bool enabled) {
    return writeKey(PreferenceKey::hideUnpaired, enabled);
}

QCoro::Task<> PersistenceService::setHideDeviceTypes(int bits) {
    return writeKey(PreferenceKey::hideDeviceTypes, qint64(bits));
}

QCoro::Task<> PersistenceService::setSaveToRecent(bool enabled) {
    return writeKey(PreferenceKey::saveToRecent, enabled);
}

QCoro::Task<> PersistenceService::setRecentZoom(int zoom) {
    return writeKey(PreferenceKey::recentZoom, qint64(zoom));
}

QCoro::Task<> PersistenceService::setSlideshowAutoplay(bool enabled) {
    return writeKey(PreferenceKey::slideshowAutoplay, enabled);
}

QCoro::Task<> PersistenceService::setSlideshowInterval(int seconds) {
    return writeKey(PreferenceKey::slideshowInterval, qint64(clampSlideshowInterval(seconds)));
}

QCoro::Task<> PersistenceService::setSlideshowTransitionType(SlideshowTransitionType type) {
    return writeKey(PreferenceKey::slideshowTransitionType, slideshowTransitionTypeName(type));
}

QCoro::Task<> PersistenceService::setSlideshowLoop(bool enabled) {
    return writeKey(PreferenceKey::slideshowLoop, enabled);
}

QCoro::Task<> PersistenceService::setSlideshowShuffle(bool enabled) {
    return writeKey(PreferenceKey::slideshowShuffle, enabled);
}

QCoro::Task<> PersistenceService::setSlideshowFullscreen(bool enabled) {
    return writeKey(PreferenceKey::slideshowFullscreen, enabled);
}

QCoro::Task<> PersistenceService::setRecentMaxEntries(int count) {
    return writeKey(PreferenceKey::recentMaxEntries, qint64(clampRecentMaxEntries(count)));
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
    cleared_ = true;
    return store_->clear();
}

QCoro::Task<> PersistenceService::writeKey(QString key, PreferenceValue value) {
    if (refusesWriteOf(key))
        return finished();
    return store_->write(std::move(key), std::move(value));
}

QCoro::Task<> PersistenceService::removeKey(QString key) {
    if (refusesWriteOf(key))
        return finished();
    return store_->remove(std::move(key));
}

bool PersistenceService::refusesWriteOf(const QString& key) const {
    if (!cleared_)
        return false;
    settingsLogger().warning(
        QStringLiteral("Not saving \"%1\": the settings were reset and stay empty until the next start")
            .arg(key));
    return true;
}

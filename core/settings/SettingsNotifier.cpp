#include "core/settings/SettingsNotifier.h"

#include "core/settings/SettingsLimits.h"

SettingsNotifier::SettingsNotifier(std::shared_ptr<PersistenceService> persistence)
    : StateNotifier<SettingsState>(init(*persistence))
    , persistence_(std::move(persistence)) {}

SettingsState SettingsNotifier::init(const PersistenceService& persistence) {
    SettingsState state;
    state.deviceName = persistence.getAlias();
    state.port = persistence.getPort();
    state.multicastScan = persistence.getMulticastScan();
    state.mdnsScan = persistence.getMdnsScan();
    state.multicastGroup = persistence.getMulticastGroup();
    state.multicastPort = persistence.getMulticastPort();
    state.fullNetScan = persistence.getFullNetScan();
    state.scanIpRange = persistence.getScanIpRange();
    state.themeMode = persistence.getThemeMode();
    state.primaryColor = persistence.getPrimaryColor();
    state.locale = persistence.getLocale();
    state.autostart = persistence.getAutostart();
    state.closeToTray = persistence.getCloseToTray();
    state.blockUnpaired = persistence.getBlockUnpaired();
    state.hideUnpaired = persistence.getHideUnpaired();
    state.hideDeviceTypes = persistence.getHideDeviceTypes();
    state.saveToRecent = persistence.getSaveToRecent();
    state.recentZoom = persistence.getRecentZoom();
    state.slideshowAutoplay = persistence.getSlideshowAutoplay();
    state.slideshowInterval = persistence.getSlideshowInterval();
    state.slideshowTransitionType = persistence.getSlideshowTransitionType();
    state.slideshowLoop = persistence.getSlideshowLoop();
    state.slideshowShuffle = persistence.getSlideshowShuffle();
    state.slideshowFullscreen = persistence.getSlideshowFullscreen();
    state.recentMaxEntries = persistence.getRecentMaxEntries();
    return state;
}

// Publishes first, so watchers see the change at once; the returned write is started before anything
// else can run and completes when the store has persisted it.
template <class T>
QCoro::Task<> SettingsNotifier::change(T SettingsState::*field, T value,
                                       QCoro::Task<> (PersistenceService::*persist)(T)) {
    if (state().*field == value)
        co_return;
    SettingsState next = state();
    next.*field = value;
    setState(std::move(next));
    const std::shared_ptr<PersistenceService> persistence = persistence_;
    co_await ((*persistence).*persist)(std::move(value));
}

QCoro::Task<> SettingsNotifier::setAlias(QString alias) {
    return change(&SettingsState::deviceName, std::move(alias), &PersistenceService::setAlias);
}

QCoro::Task<> SettingsNotifier::setPort(int port) {
    return change(&SettingsState::port, limitPort(port), &PersistenceService::setPort);
}

QCoro::Task<> SettingsNotifier::setMulticastScan(bool enabled) {
    return change(&SettingsState::multicastScan, enabled, &PersistenceService::setMulticastScan);
}

QCoro::Task<> SettingsNotifier::setMdnsScan(bool enabled) {
    return change(&SettingsState::mdnsScan, enabled, &PersistenceService::setMdnsScan);
}

QCoro::Task<> SettingsNotifier::setMulticastGroup(QString group) {
    return change(&SettingsState::multicastGroup, std::move(group), &PersistenceService::setMulticastGroup);
}

QCoro::Task<> SettingsNotifier::setMulticastPort(std::optional<int> port) {
    const std::optional<qint64> wide = port ? std::optional<qint64>(*port) : std::nullopt;
    return change(&SettingsState::multicastPort, limitMulticastPort(wide),
                  &PersistenceService::setMulticastPort);
}

QCoro::Task<> SettingsNotifier::setFullNetScan(bool enabled) {
    return change(&SettingsState::fullNetScan, enabled, &PersistenceService::setFullNetScan);
}

QCoro::Task<> SettingsNotifier::setScanIpRange(std::optional<QString> range) {
    return change(&SettingsState::scanIpRange, std::move(range), &PersistenceService::setScanIpRange);
}

QCoro::Task<> SettingsNotifier::setThemeMode(AppThemeMode mode) {
    return change(&SettingsState::themeMode, mode, &PersistenceService::setThemeMode);
}

QCoro::Task<> SettingsNotifier::setPrimaryColor(std::optional<QRgb> color) {
    return change(&SettingsState::primaryColor, color, &PersistenceService::setPrimaryColor);
}

QCoro::Task<> SettingsNotifier::setLocale(std::optional<AppLocale> locale) {
    return change(&SettingsState::locale, locale, &PersistenceService::setLocale);
}

QCoro::Task<> SettingsNotifier::setAutostart(bool enabled) {
    return change(&SettingsState::autostart, enabled, &PersistenceService::setAutostart);
}

QCoro::Task<> SettingsNotifier::setCloseToTray(bool enabled) {
    return change(&SettingsState::closeToTray, enabled, &PersistenceService::setCloseToTray);
}

QCoro::Task<> SettingsNotifier::setBlockUnpaired(bool enabled) {
    return change(&SettingsState::blockUnpaired, enabled, &PersistenceService::setBlockUnpaired);
}

QCoro::Task<> SettingsNotifier::setHideUnpaired(bool enabled) {
    return change(&SettingsState::hideUnpaired, enabled, &PersistenceService::setHideUnpaired);
}

QCoro::Task<> SettingsNotifier::setHideDeviceTypes(QList<DeviceType> types) {
    return change(&SettingsState::hideDeviceTypes, hiddenDeviceTypeBits(types),
                  &PersistenceService::setHideDeviceTypes);
}

QCoro::Task<> SettingsNotifier::setSaveToRecent(bool enabled) {
    return change(&SettingsState::saveToRecent, enabled, &PersistenceService::setSaveToRecent);
}

QCoro::Task<> SettingsNotifier::setRecentZoom(int zoom) {
    return change(&SettingsState::recentZoom, zoom, &PersistenceService::setRecentZoom);
}

QCoro::Task<> SettingsNotifier::setSlideshowAutoplay(bool enabled) {
    return change(&SettingsState::slideshowAutoplay, enabled, &PersistenceService::setSlideshowAutoplay);
}

QCoro::Task<> SettingsNotifier::setSlideshowInterval(int seconds) {
    return change(&SettingsState::slideshowInterval, clampSlideshowInterval(seconds),
                  &PersistenceService::setSlideshowInterval);
}

QCoro::Task<> SettingsNotifier::setSlideshowTransitionType(SlideshowTransitionType type) {
    return change(&SettingsState::slideshowTransitionType, type,
                  &PersistenceService::setSlideshowTransitionType);
}

QCoro::Task<> SettingsNotifier::setSlideshowLoop(bool enabled) {
    return change(&SettingsState::slideshowLoop, enabled, &PersistenceService::setSlideshowLoop);
}

QCoro::Task<> SettingsNotifier::setSlideshowShuffle(bool enabled) {
    return change(&SettingsState::slideshowShuffle, enabled, &PersistenceService::setSlideshowShuffle);
}

QCoro::Task<> SettingsNotifier::setSlideshowFullscreen(bool enabled) {
    return change(&SettingsState::slideshowFullscreen, enabled, &PersistenceService::setSlideshowFullscreen);
}

QCoro::Task<> SettingsNotifier::setRecentMaxEntries(int count) {
    return change(&SettingsState::recentMaxEntries, clampRecentMaxEntries(count),
                  &PersistenceService::setRecentMaxEntries);
}

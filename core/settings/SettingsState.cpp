#include "core/settings/SettingsState.h"

#include <QStringList>

namespace {

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

template <class T, class Format> QString optionalText(const std::optional<T>& value, Format format) {
    return value ? format(*value) : QStringLiteral("null");
}

QString colorText(QRgb color) {
    return QStringLiteral("Color(0x%1)").arg(color, 8, 16, QLatin1Char('0'));
}

} // namespace

SettingsState SettingsState::copyWith(const SettingsStateUpdate& update) const {
    SettingsState next;
    next.deviceName = update.deviceName.value_or(deviceName);
    next.port = update.port.value_or(port);
    next.multicastScan = update.multicastScan.value_or(multicastScan);
    next.mdnsScan = update.mdnsScan.value_or(mdnsScan);
    next.multicastGroup = update.multicastGroup.value_or(multicastGroup);
    next.multicastPort = update.multicastPort.applyTo(multicastPort);
    next.fullNetScan = update.fullNetScan.value_or(fullNetScan);
    next.scanIpRange = update.scanIpRange.applyTo(scanIpRange);
    next.themeMode = update.themeMode.value_or(themeMode);
    next.primaryColor = update.primaryColor.applyTo(primaryColor);
    next.locale = update.locale.applyTo(locale);
    next.autostart = update.autostart.value_or(autostart);
    next.closeToTray = update.closeToTray.value_or(closeToTray);
    next.blockUnpaired = update.blockUnpaired.value_or(blockUnpaired);
    next.hideUnpaired = update.hideUnpaired.value_or(hideUnpaired);
    next.hideDeviceTypes = update.hideDeviceTypes.value_or(hideDeviceTypes);
    next.saveToRecent = update.saveToRecent.value_or(saveToRecent);
    next.recentZoom = update.recentZoom.value_or(recentZoom);
    next.slideshowAutoplay = update.slideshowAutoplay.value_or(slideshowAutoplay);
    next.slideshowInterval = update.slideshowInterval.value_or(slideshowInterval);
    next.slideshowTransitionType = update.slideshowTransitionType.value_or(slideshowTransitionType);
    next.slideshowLoop = update.slideshowLoop.value_or(slideshowLoop);
    next.slideshowShuffle = update.slideshowShuffle.value_or(slideshowShuffle);
    next.slideshowFullscreen = update.slideshowFullscreen.value_or(slideshowFullscreen);
    next.recentMaxEntries = update.recentMaxEntries.value_or(recentMaxEntries);
    return next;
}

QString SettingsState::toString() const {
    const auto number = [](int value) { return QString::number(value); };
    const auto text = [](const QString& value) { return value; };
    const QStringList fields{
        QStringLiteral("deviceName: ") + deviceName,
        QStringLiteral("port: ") + number(port),
        QStringLiteral("multicastScan: ") + boolText(multicastScan),
        QStringLiteral("mdnsScan: ") + boolText(mdnsScan),
        QStringLiteral("multicastGroup: ") + multicastGroup,
        QStringLiteral("multicastPort: ") + optionalText(multicastPort, number),
        QStringLiteral("fullNetScan: ") + boolText(fullNetScan),
        QStringLiteral("scanIpRange: ") + optionalText(scanIpRange, text),
        QStringLiteral("themeMode: AppThemeMode.") + appThemeModeName(themeMode),
        QStringLiteral("primaryColor: ") + optionalText(primaryColor, colorText),
        QStringLiteral("locale: ") + optionalText(locale, localeTag),
        QStringLiteral("autostart: ") + boolText(autostart),
        QStringLiteral("closeToTray: ") + boolText(closeToTray),
        QStringLiteral("blockUnpaired: ") + boolText(blockUnpaired),
        QStringLiteral("hideUnpaired: ") + boolText(hideUnpaired),
        QStringLiteral("hideDeviceTypes: ") + number(hideDeviceTypes),
        QStringLiteral("saveToRecent: ") + boolText(saveToRecent),
        QStringLiteral("recentZoom: ") + number(recentZoom),
        QStringLiteral("slideshowAutoplay: ") + boolText(slideshowAutoplay),
        QStringLiteral("slideshowInterval: ") + number(slideshowInterval),
        QStringLiteral("slideshowTransitionType: SlideshowTransitionType.") +
            slideshowTransitionTypeName(slideshowTransitionType),
        QStringLiteral("slideshowLoop: ") + boolText(slideshowLoop),
        QStringLiteral("slideshowShuffle: ") + boolText(slideshowShuffle),
        QStringLiteral("slideshowFullscreen: ") + boolText(slideshowFullscreen),
        QStringLiteral("recentMaxEntries: ") + number(recentMaxEntries),
    };
    return QStringLiteral("SettingsState(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

/*
 * Builds a one-line text of a device description, and describes the running system as a Linux
 * device with a never-empty model.
 */
#include "core/platform/DeviceInfo.h"

#include <QSysInfo>

QString DeviceInfo::toString() const {
    return QStringLiteral("DeviceInfo(deviceType: ") + deviceTypeText(deviceType) +
           QStringLiteral(", deviceModel: ") + deviceModel + QLatin1Char(')');
}

DeviceInfo platformName() {
    const QString prettyName = QSysInfo::prettyProductName().trimmed();
    // A product name of spaces alone is trimmed to nothing, so it too falls back to "Linux".
    return DeviceInfo{DeviceType::Linux, prettyName.isEmpty() ? QStringLiteral("Linux") : prettyName};
}

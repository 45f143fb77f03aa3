#include "core/platform/DeviceInfo.h"

#include <QSysInfo>

QString DeviceInfo::toString() const {
    return QStringLiteral("DeviceInfo(deviceType: ") + deviceTypeText(deviceType) +
           QStringLiteral(", deviceModel: ") + deviceModel + QLatin1Char(')');
}

DeviceInfo platformName() {
    return DeviceInfo{DeviceType::Linux, QStringLiteral("Linux")};
}

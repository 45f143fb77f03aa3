/*
 * Builds the request for one portal setting and strips the wrapping from its answer.
 */
#include "core/platform/PortalSetting.h"

#include <QDBusVariant>

QDBusMessage portalSettingRead(const QString& group, const QString& key) {
    QDBusMessage request = QDBusMessage::createMethodCall(portalService, portalPath, portalSettingsInterface,
                                                          QStringLiteral("Read"));
    request << group << key;
    return request;
}

QVariant unwrapPortalValue(QVariant value) {
    // Loops until no wrapper is left, so a value that has none comes back unchanged.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

#pragma once

#include <QDBusMessage>
#include <QString>
#include <QVariant>

// Reading the desktop portal's settings ("org.freedesktop.portal.Settings").

inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString portalSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
inline const QString portalAppearance = QStringLiteral("org.freedesktop.appearance");

// The Read call for one setting.
QDBusMessage portalSettingRead(const QString& group, const QString& key);
// The value itself: the portal wraps it in one or two variants, depending on its version.
QVariant unwrapPortalValue(QVariant value);

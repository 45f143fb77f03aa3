#pragma once

#include "core/platform/DeviceType.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The one table of the icons the views draw: each name maps to its glyph in the Material Icons font,
// which ships inside the program. Views draw an icon as a text of that glyph in that font (AppIcon.qml).
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    // Loads the font on first use (it needs the application's font database).
    static QString fontFamily();
    // The glyph of a named icon; the empty text for a name the table lacks.
    Q_INVOKABLE static QString glyph(const QString& name);
    // The icon that device lists and chips show for a device type.
    static QString deviceTypeIcon(DeviceType type);
    // Every name with its code point, for the test that the font holds them all.
    static const QHash<QString, char16_t>& table();
};

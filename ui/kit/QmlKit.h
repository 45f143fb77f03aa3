#pragma once

#include "ui/kit/ContentInsets.h"

#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The shared layout and text rules as QML's singleton Kit, so that views compute them the way
// the controllers and tests do.
class QmlKit : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Kit)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool isCompact(double width);
    // {width, left, right} of the content column; see ContentInsets::forWidth.
    Q_INVOKABLE static QVariantMap contentInsets(double available, double insetLeft = 0,
                                                 double insetRight = 0);
    // {left, top, right, bottom}; see ContentInsets::padding.
    Q_INVOKABLE static QVariantMap padding(const QVariantMap& insets, double extra = 0, double minSide = 0,
                                           double top = 0, double bottom = 0);

    // The hero tag of a working-selection photo: its thumbnails in the selection views and its page in
    // the preview carry it, so that the photo flies between them.
    Q_INVOKABLE static QString selectionHeroTag(const QString& itemKey);

    // The SlideshowTransitionType by its number.
    Q_INVOKABLE static QString transitionTypeLabel(int type);
    // In the current language's locale.
    Q_INVOKABLE static QString dateTimeText(const QDateTime& moment);

    // The numeric field's filter: {text, cursor} of the digits only.
    Q_INVOKABLE static QVariantMap digitsOnly(const QString& text, int cursor);
};

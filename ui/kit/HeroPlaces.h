#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Where the pictures that carry a hero tag are drawn, so that a page a picture flew into can fly it back
// to its place when it closes. QML's singleton HeroPlaces, one per engine: a picture with a tag puts
// itself here while it exists (GalleryItemImage's heroTag); the photo preview asks for the place of the
// shown photo's tag. Qt Quick has no shared-element transition of its own.
class HeroPlaces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The picture `item` carries `tag` (an item may carry one tag at a time: put it again under the new).
    Q_INVOKABLE void put(const QString& tag, QQuickItem* item);
    // The picture `item` no longer carries `tag`.
    Q_INVOKABLE void take(const QString& tag, QQuickItem* item);
    // The shown picture of `tag`, the last put of those shown in a window; null when none is.
    Q_INVOKABLE QQuickItem* find(const QString& tag) const;

private:
    QHash<QString, QList<QPointer<QQuickItem>>> places_;
};

#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QSGTextureProvider>

// Draws a layered item inside rounded corners, as a card clips its photos: the item's texture on a
// rounded rectangle's outline. Used as an item's layer effect ("layer.effect: RoundedClip { radius: 16 }"),
// where the layer hands it the item as `source`. Qt Quick clips to rectangles only, and the style's masks
// need shader tools the build does not have.
class RoundedClip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit RoundedClip(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return source_; }
    void setSource(QQuickItem* source);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);

signals:
    void sourceChanged();
    void radiusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QPointer<QQuickItem> source_;
    // Touched on the rendering thread only.
    QPointer<QSGTextureProvider> provider_;
    qreal radius_ = 0;
};

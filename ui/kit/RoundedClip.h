#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QSGTextureProvider>

// Draws an image inside rounded corners, as a card cuts the photos at its corners: the image's texture,
// cropped to fill the item as a cover crop does, on a rounded rectangle's outline. The image (any texture
// provider, typically an `Image` beneath it at opacity 0) is drawn as it is, without an offscreen layer:
// a layer would be drawn anew at every change of what it holds, which a grid of cards cannot afford while
// their photos arrive. Something that changes seldom, a card's watermark, can still be drawn through it as
// its layer's effect. Qt Quick clips to rectangles only, and the style's masks need shader tools the
// build does not have.
class RoundedClip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(Corners corners READ corners WRITE setCorners NOTIFY cornersChanged)

public:
    enum Corner { TopLeft = 1, TopRight = 2, BottomRight = 4, BottomLeft = 8, AllCorners = 15 };
    Q_DECLARE_FLAGS(Corners, Corner)
    Q_FLAG(Corners)

    explicit RoundedClip(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return source_; }
    void setSource(QQuickItem* source);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    // The corners cut round; the others stay square.
    Corners corners() const { return corners_; }
    void setCorners(Corners corners);

signals:
    void sourceChanged();
    void radiusChanged();
    void cornersChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QPointer<QQuickItem> source_;
    // Touched on the rendering thread only.
    QPointer<QSGTextureProvider> provider_;
    qreal radius_ = 0;
    Corners corners_ = AllCorners;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RoundedClip::Corners)

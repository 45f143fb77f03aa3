#include "ui/kit/RoundedClip.h"

#include <QSGDynamicTexture>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// Points per quarter circle: smooth at a card's radius, few enough for hundreds of cards.
constexpr int cornerSteps = 8;

// The part of a texture of `texture` pixels that a cover crop shows in an item of `item` size: the
// texture's middle at the item's aspect, as an image's crop fill mode shows it.
QRectF coverCrop(QSizeF texture, QSizeF item) {
    const qreal scale = std::max(item.width() / texture.width(), item.height() / texture.height());
    const qreal width = std::min(1.0, item.width() / scale / texture.width());
    const qreal height = std::min(1.0, item.height() / scale / texture.height());
    return {(1 - width) / 2, (1 - height) / 2, width, height};
}

// The clip's node. An item's layer is drawn into its texture only when a node that shows it asks for it
// before the frame, as a shader effect does; an image's texture is there without asking.
class ClipNode : public QSGGeometryNode {
public:
    ClipNode() { setFlag(UsePreprocess); }

    void preprocess() override {
        if (auto* layer =
                qobject_cast<QSGDynamicTexture*>(static_cast<QSGTextureMaterial*>(material())->texture()))
            layer->updateTexture();
    }
};

} // namespace

RoundedClip::RoundedClip(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void RoundedClip::setSource(QQuickItem* source) {
    if (source == source_)
        return;
    source_ = source;
    emit sourceChanged();
    update();
}

void RoundedClip::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, radius_))
        return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

void RoundedClip::setCorners(Corners corners) {
    if (corners == corners_)
        return;
    corners_ = corners;
    emit cornersChanged();
    update();
}

void RoundedClip::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The outline and the crop follow the item's size.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* RoundedClip::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<ClipNode*>(old);
    // The provider can only be asked for here, on the rendering thread; its changes come back to this
    // item's thread as updates.
    QSGTextureProvider* provider =
        source_ && source_->isTextureProvider() ? source_->textureProvider() : nullptr;
    if (provider != provider_) {
        if (provider_)
            disconnect(provider_, &QSGTextureProvider::textureChanged, this, &QQuickItem::update);
        provider_ = provider;
        if (provider_)
            connect(provider_, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
                    Qt::QueuedConnection);
    }
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    const qreal w = width();
    const qreal h = height();
    if (!texture || texture->textureSize().isEmpty() || w <= 0 || h <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new ClipNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        auto* material = new QSGTextureMaterial;
        material->setFiltering(QSGTexture::Linear);
        node->setMaterial(material);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    auto* material = static_cast<QSGTextureMaterial*>(node->material());
    material->setTexture(texture);
    // An opaque photo goes with the opaque pass; the cut corners are outside the geometry, not
    // transparent pixels.
    material->setFlag(QSGMaterial::Blending, texture->hasAlphaChannel());

    // Triangles from the middle to each piece of the outline: the four corners' arcs, clockwise from the
    // top left, and the straight edges between them. (The renderer has no triangle fans.) A square corner
    // is an arc of no radius.
    const qreal full = std::clamp(radius_, 0.0, std::min(w, h) / 2);
    const auto radiusAt = [&](Corner corner) { return corners_.testFlag(corner) ? full : 0.0; };
    const QRectF atlas = texture->normalizedTextureSubRect();
    const QRectF crop = coverCrop(texture->textureSize(), QSizeF(w, h));
    const QRectF sub(atlas.x() + crop.x() * atlas.width(), atlas.y() + crop.y() * atlas.height(),
                     crop.width() * atlas.width(), crop.height() * atlas.height());
    struct Arc {
        qreal r;
        qreal cx;
        qreal cy;
        qreal startDegrees;
    };
    const qreal tl = radiusAt(TopLeft);
    const qreal tr = radiusAt(TopRight);
    const qreal br = radiusAt(BottomRight);
    const qreal bl = radiusAt(BottomLeft);
    const Arc arcs[] = {
        {tl, tl, tl, 180}, {tr, w - tr, tr, 270}, {br, w - br, h - br, 0}, {bl, bl, h - bl, 90}};
    QPointF outline[4 * (cornerSteps + 1)];
    int count = 0;
    for (const Arc& arc : arcs) {
        for (int step = 0; step <= cornerSteps; ++step) {
            const qreal angle = qDegreesToRadians(arc.startDegrees + 90.0 * step / cornerSteps);
            outline[count++] = QPointF(arc.cx + arc.r * std::cos(angle), arc.cy + arc.r * std::sin(angle));
        }
    }
    QSGGeometry* geometry = node->geometry();
    geometry->allocate(3 * count);
    QSGGeometry::TexturedPoint2D* points = geometry->vertexDataAsTexturedPoint2D();
    const auto place = [&](int index, QPointF at) {
        points[index].set(float(at.x()), float(at.y()), float(sub.x() + at.x() / w * sub.width()),
                          float(sub.y() + at.y() / h * sub.height()));
    };
    const QPointF middle(w / 2, h / 2);
    for (int i = 0; i < count; ++i) {
        place(3 * i, middle);
        place(3 * i + 1, outline[i]);
        place(3 * i + 2, outline[(i + 1) % count]);
    }
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

#include "ui/recent/RoundedClip.h"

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

// A layer's texture is drawn anew only when the one who shows it asks, before each frame.
class ClipNode : public QSGGeometryNode {
public:
    ClipNode() { setFlag(UsePreprocess); }

    void preprocess() override {
        auto* material = static_cast<QSGTextureMaterial*>(this->material());
        if (auto* texture = qobject_cast<QSGDynamicTexture*>(material ? material->texture() : nullptr))
            texture->updateTexture();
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
    if (!texture || w <= 0 || h <= 0) {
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
    material->setFlag(QSGMaterial::Blending);

    // Triangles from the middle to each piece of the outline: the four corners' arcs, clockwise from the
    // top left, and the straight edges between them. (The renderer has no triangle fans.)
    const qreal r = std::clamp(radius_, 0.0, std::min(w, h) / 2);
    const QRectF sub = texture->normalizedTextureSubRect();
    struct Corner {
        qreal cx;
        qreal cy;
        qreal startDegrees;
    };
    const Corner corners[] = {{r, r, 180}, {w - r, r, 270}, {w - r, h - r, 0}, {r, h - r, 90}};
    QPointF outline[4 * (cornerSteps + 1)];
    int count = 0;
    for (const Corner& corner : corners) {
        for (int step = 0; step <= cornerSteps; ++step) {
            const qreal angle = qDegreesToRadians(corner.startDegrees + 90.0 * step / cornerSteps);
            outline[count++] = QPointF(corner.cx + r * std::cos(angle), corner.cy + r * std::sin(angle));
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

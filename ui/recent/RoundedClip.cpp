#include "ui/recent/RoundedClip.h"

#include <QSGGeometryNode>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>
#include <QtMath>
#include <algorithm>

namespace {

// Points per quarter circle: smooth at a card's radius, few enough for hundreds of cards.
constexpr int cornerSteps = 8;

} // namespace

RoundedClip::RoundedClip(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void RoundedClip::setSource(QQuickItem* source) {
    if (source == source_)
        return;
    source_ = source;
    if (source_ && source_->isTextureProvider()) {
        // The provider lives on the render thread: the update is posted to this item's.
        connect(source_->textureProvider(), &QSGTextureProvider::textureChanged, this, &QQuickItem::update);
    }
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
    auto* node = static_cast<QSGGeometryNode*>(old);
    QSGTextureProvider* provider =
        source_ && source_->isTextureProvider() ? source_->textureProvider() : nullptr;
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    const qreal w = width();
    const qreal h = height();
    if (!texture || w <= 0 || h <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleFan);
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

    // A fan from the middle round the outline: the four corners' arcs, clockwise from the top left.
    const qreal r = std::clamp(radius_, 0.0, std::min(w, h) / 2);
    const QRectF sub = texture->normalizedTextureSubRect();
    struct Corner {
        qreal cx;
        qreal cy;
        qreal startDegrees;
    };
    const Corner corners[] = {{r, r, 180}, {w - r, r, 270}, {w - r, h - r, 0}, {r, h - r, 90}};
    QSGGeometry* geometry = node->geometry();
    geometry->allocate(2 + 4 * (cornerSteps + 1));
    QSGGeometry::TexturedPoint2D* points = geometry->vertexDataAsTexturedPoint2D();
    const auto place = [&](int index, qreal x, qreal y) {
        points[index].set(float(x), float(y), float(sub.x() + x / w * sub.width()),
                          float(sub.y() + y / h * sub.height()));
    };
    int index = 0;
    place(index++, w / 2, h / 2);
    for (const Corner& corner : corners) {
        for (int step = 0; step <= cornerSteps; ++step) {
            const qreal angle = qDegreesToRadians(corner.startDegrees + 90.0 * step / cornerSteps);
            place(index++, corner.cx + r * std::cos(angle), corner.cy + r * std::sin(angle));
        }
    }
    // Back to where the outline started.
    place(index, r + r * std::cos(qDegreesToRadians(180.0)), r + r * std::sin(qDegreesToRadians(180.0)));
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

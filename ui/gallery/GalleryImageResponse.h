#pragma once

#include "ui/gallery/GalleryImageDelivery.h"

#include <QQuickImageResponse>
#include <memory>

// One picture the engine asked the "gallery" provider for. It holds no work of its own: the make runs
// on the UI thread and ends it through its delivery, which outlives it.
class GalleryImageResponse : public QQuickImageResponse {
    Q_OBJECT
public:
    GalleryImageResponse();
    ~GalleryImageResponse() override;

    std::shared_ptr<GalleryImageDelivery> delivery() const { return delivery_; }

    QQuickTextureFactory* textureFactory() const override;
    QString errorString() const override;
    void cancel() override;

private:
    std::shared_ptr<GalleryImageDelivery> delivery_;
};

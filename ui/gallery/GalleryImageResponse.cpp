/*
 * Forwards the engine's calls on an image response to a shared delivery object, which holds the
 * image and the error text.
 */
#include "ui/gallery/GalleryImageResponse.h"

GalleryImageResponse::GalleryImageResponse()
    : delivery_(std::make_shared<GalleryImageDelivery>(this)) {}

GalleryImageResponse::~GalleryImageResponse() {
    // Others may still hold the delivery, which was built with a raw pointer to this object.
    delivery_->detach();
}

QQuickTextureFactory* GalleryImageResponse::textureFactory() const {
    const QImage image = delivery_->image();
    if (image.isNull())
        return nullptr;
    return QQuickTextureFactory::textureFactoryForImage(image);
}

QString GalleryImageResponse::errorString() const {
    return delivery_->error();
}

void GalleryImageResponse::cancel() {
    delivery_->cancel();
}

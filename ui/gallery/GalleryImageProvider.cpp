/*
 * Answers the engine on its image thread with a response that is still empty, and leaves the work
 * to the maker through a queued call. Only the delivery crosses to the other thread, never the
 * response, which the engine may delete meanwhile.
 */
#include "ui/gallery/GalleryImageProvider.h"

#include "ui/gallery/GalleryImageResponse.h"

GalleryImageProvider::GalleryImageProvider(GalleryImageMaker::Dependencies dependencies)
    : maker_(std::make_unique<GalleryImageMaker>(std::move(dependencies))) {}

GalleryImageProvider::~GalleryImageProvider() = default;

QQuickImageResponse* GalleryImageProvider::requestImageResponse(const QString& id,
                                                                const QSize& requestedSize) {
    auto* response = new GalleryImageResponse();
    const std::shared_ptr<GalleryImageDelivery> delivery = response->delivery();
    const std::optional<GalleryImageRequest> request = GalleryImageRequest::parse(id, requestedSize);
    if (!request) {
        // Failing before the return is in order: the delivery posts the finished signal, so it is
        // not emitted within this call.
        delivery->fail(QStringLiteral("Not a picture of the gallery"));
        return response;
    }
    // Dropped with the maker should the engine's provider go before the UI thread gets to it.
    GalleryImageMaker* maker = maker_.get();
    QMetaObject::invokeMethod(
        maker, [maker, request = *request, delivery] { maker->request(request, delivery); },
        Qt::QueuedConnection);
    return response;
}

#pragma once

#include "ui/gallery/GalleryImageMaker.h"

#include <QQuickAsyncImageProvider>
#include <memory>

// The one way the views get pictures: "image://gallery/..." (the forms are GalleryImageRequest's).
// The engine asks on its image thread; the request goes to the maker on the UI thread, and the
// response ends when the maker delivers, at once for a URL of no known form.
class GalleryImageProvider : public QQuickAsyncImageProvider {
public:
    // The name the engine knows the provider by.
    static inline const QString name = QStringLiteral("gallery");

    // Made on the UI thread, where its maker then lives.
    explicit GalleryImageProvider(GalleryImageMaker::Dependencies dependencies);
    ~GalleryImageProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    const GalleryImageMaker& maker() const { return *maker_; }

private:
    std::unique_ptr<GalleryImageMaker> maker_;
};

#pragma once

#include "gallery/media/PhotoLibrary.h"

// The photo library of a system without one: it holds no assets.
class NoPhotoLibrary : public PhotoLibrary {
public:
    QCoro::Task<std::optional<PhotoLibraryAsset>> findAsset(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> assetFile(PhotoLibraryAsset) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> assetJpeg(PhotoLibraryAsset, QSize, int) override {
        co_return std::nullopt;
    }
};

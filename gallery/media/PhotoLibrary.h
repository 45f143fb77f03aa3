#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// A photo of the system photo library.
struct PhotoLibraryAsset {
    QString id;
    int width = 0;
    int height = 0;

    bool operator==(const PhotoLibraryAsset&) const = default;
};

// The system's photo-library service, as the gallery reads it. A Linux desktop has none (NoPhotoLibrary),
// so photo-library items read as unavailable there.
class PhotoLibrary {
public:
    virtual ~PhotoLibrary() = default;

    // None when the library has no such asset.
    virtual QCoro::Task<std::optional<PhotoLibraryAsset>> findAsset(QString id) = 0;
    // The asset's file as the service provides it.
    virtual QCoro::Task<std::optional<QString>> assetFile(PhotoLibraryAsset asset) = 0;
    // A JPEG of the asset's first frame at that size.
    virtual QCoro::Task<std::optional<QByteArray>> assetJpeg(PhotoLibraryAsset asset, QSize size,
                                                             int quality) = 0;
};

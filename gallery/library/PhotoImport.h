#pragma once

#include "core/channel/HostChannelClient.h"
#include "core/navigator/AppNavigator.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/library/GalleryLibraryNotifier.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <qcoro/qcorotask.h>

// Photos enter the working selection from the host's file picker: each picked file becomes a file item
// with its bookmark, so that later runs can open it again.
class PhotoImport {
public:
    struct Dependencies {
        // The file picker and the bookmarks of what it picked.
        std::shared_ptr<HostChannelClient> host;
        // Where the picked photos go.
        std::shared_ptr<GalleryLibraryNotifier> library;
        // Tells the user that the pick failed.
        std::shared_ptr<AppNavigator> navigator;
    };

    // The image types the picker offers.
    static const QStringList allowedExtensions;

    explicit PhotoImport(Dependencies dependencies);

    // The picked files in their order; none when the user cancelled. Throws ChannelError when the host
    // could not pick, and std::runtime_error when its answer is not one.
    QCoro::Task<QList<GalleryItem>> pickGalleryFiles();

    // The add-photos action: picks files and adds them after the working selection. A failed pick is
    // logged and shown as an error snack bar, and adds nothing; the action itself never fails.
    QCoro::Task<> addPhotos();

    // An entry without a path, name or bookmark text is skipped; a size or time that is there but not a
    // number fails the whole pick (std::runtime_error). A missing size or time stays missing.
    static QList<GalleryItem> itemsFromPick(const QVariantList& picked);

private:
    static QCoro::Task<QList<GalleryItem>> pickWith(std::shared_ptr<HostChannelClient> host);
    static QCoro::Task<> addPhotosWith(Dependencies dependencies);

    Dependencies dependencies_;
};

#pragma once

#include "core/async/Lifetime.h"
#include "core/state/Lazy.h"
#include "gallery/library/GalleryItem.h"
#include "network/tls/HttpCancellation.h"
#include "ui/gallery/GalleryImageRequest.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class GalleryImageDelivery;
class GalleryItemBytes;
class GalleryLibraryNotifier;
class GallerySessionController;
class ThumbnailCache;

// Makes the pictures of the "gallery" provider, on the UI thread where the library, the caches and the
// session live: it looks the request's keys up (an item key among the library's items, an asset id
// among the incoming session's), awaits the bytes and decodes them on the thread pool at the asked size.
// Equal requests made while one is being made share it; when every response of a make is cancelled, the
// make is given up: what it awaits is not decoded, and the next equal request starts afresh.
class GalleryImageMaker : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // The working selection and the recent albums: the items a key can name.
        Lazy<GalleryLibraryNotifier> library;
        // Items' thumbnails.
        std::shared_ptr<ThumbnailCache> thumbnails;
        // Items at a shown size, upright, through the host's renditions or the program's own encoder.
        std::shared_ptr<GalleryItemBytes> pictures;
        // The incoming session and its pictures' fetch.
        Lazy<GallerySessionController> sessions;
    };

    // A thumbnail's edge without a size from the view, and its bounds.
    static constexpr int defaultThumbnailEdge = 256;
    // JPEG quality of an item at its shown size.
    static constexpr int previewQuality = 85;
    // The display edge a session picture is fetched at without a size from the view.
    static constexpr int defaultSessionEdge = 1920;
    // JPEG quality of the photo preview's large picture.
    static constexpr int largePictureQuality = 82;

    explicit GalleryImageMaker(Dependencies dependencies);

    // Starts, or joins, the make of the request; it ends `delivery` with the picture or an error.
    void request(const GalleryImageRequest& request, std::shared_ptr<GalleryImageDelivery> delivery);

    // The makes under way.
    int runningMakes() const { return static_cast<int>(makes_.size()); }
    // The makes whose work has not ended, given up ones among them: what such a make awaits holds the
    // services it uses until the answer comes.
    int unfinishedMakes() const { return unfinishedMakes_; }

private:
    struct Made {
        std::optional<QImage> image;
        QString error;
    };
    struct Make {
        std::vector<std::shared_ptr<GalleryImageDelivery>> deliveries;
        // Read by the decoding thread: the make is no longer wanted.
        std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
        // Stops the session picture's download with the make.
        std::shared_ptr<HttpCancellation> givenUp = std::make_shared<HttpCancellation>();
    };

    QCoro::Task<> run(QString makeKey, GalleryImageRequest request, GalleryItem item,
                      std::shared_ptr<Make> make);
    QCoro::Task<Made> make(GalleryImageRequest request, GalleryItem item, std::shared_ptr<Make> make);
    QCoro::Task<std::optional<QByteArray>> bytesFor(GalleryImageRequest request, GalleryItem item,
                                                    std::shared_ptr<HttpCancellation> givenUp);
    // The library's item of that key; none for a key it does not hold.
    std::optional<GalleryItem> findItem(const QString& key) const;
    // Whether the asset belongs to the incoming session of that id.
    bool isSessionAsset(const QString& sessionId, const QString& assetId) const;
    void dropCancelled(const QString& makeKey);

    Dependencies dependencies_;
    QHash<QString, std::shared_ptr<Make>> makes_;
    int unfinishedMakes_ = 0;
    Lifetime lifetime_;
};

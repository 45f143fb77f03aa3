#pragma once

#include "core/async/ClockTimer.h"
#include "core/async/Lifetime.h"
#include "core/async/SerialChain.h"
#include "gallery/media/GalleryAssetVariant.h"
#include "gallery/rendition/RenditionReadBuffers.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Clock;

// The renditions kept on disk across sessions and runs: one JPEG file per item, variant, edge and
// quality in "gallery_renditions" of the application cache directory, named by the SHA-256 of those
// four, so no text of a request ever reaches a path. Files are written under a temporary name and
// renamed, and the folder is pruned to 512 MiB, least recently used first; a read counts as a use.
// The file work runs on worker threads; its results come back to the event loop.
class RenditionDiskCache {
public:
    struct Dependencies {
        // Times the scheduled prunes.
        Clock* clock;
    };

    static inline const QString directoryName = QStringLiteral("gallery_renditions");
    static constexpr qint64 pruneAfterBytes = 16'777'216;
    static constexpr qint64 sizeLimit = 536'870'912;
    static constexpr std::chrono::milliseconds defaultPruneDelay{5000};

    // `cacheLocation` is the application cache directory; none when the platform gives none, and every
    // read then gives none and every write false.
    explicit RenditionDiskCache(Dependencies dependencies,
                                std::optional<QString> cacheLocation = applicationCacheLocation());
    ~RenditionDiskCache();

    RenditionDiskCache(const RenditionDiskCache&) = delete;
    RenditionDiskCache& operator=(const RenditionDiskCache&) = delete;

    // The kept bytes, whose file then counts as just used (its time is set at most once a minute); none
    // when there is no such file or it cannot be read whole. The bytes are one whole version of the file,
    // also when it is replaced meanwhile, in a buffer that later hits reuse once nothing holds it.
    QCoro::Task<std::optional<QByteArray>> read(QString itemKey, GalleryAssetVariant variant, int edge,
                                                int quality);
    // Whether a new file was written: false when the file is there already (it counts as used) or the
    // write failed (nothing is left behind; the first failure of the run is logged as a warning).
    QCoro::Task<bool> write(QByteArray bytes, QString itemKey, GalleryAssetVariant variant, int edge,
                            int quality);
    // A prune after `delay`, unless one is already waiting for its time.
    void schedulePrune(std::chrono::milliseconds delay = defaultPruneDelay);
    // Deletes the least recently used ".jpg" files while they hold more than the size limit; files it
    // cannot delete stay counted, and nothing else in the folder is touched. Runs after the prunes
    // before it.
    QCoro::Task<> prune();

    // The folder, made with its parents on first use and kept (a failure too); the first make schedules
    // a prune without delay.
    std::optional<QString> renditionCacheDirectory();
    // "<sha256 of itemKey:variant:edge:quality, lower-case hex>.jpg".
    static QString fileName(const QString& itemKey, GalleryAssetVariant variant, int edge, int quality);
    // The system's application cache directory; none when it has none.
    static std::optional<QString> applicationCacheLocation();

    bool isPruneScheduled() const;
    // Whether no prune is running or waiting to run.
    bool isPruneIdle() const { return pruneChain_->isIdle(); }
    qint64 bytesSincePrune() const { return *bytesSincePrune_; }

private:
    Dependencies dependencies_;
    std::optional<QString> cacheLocation_;
    std::optional<std::optional<QString>> directory_;
    bool writeFailureLogged_ = false;
    std::unique_ptr<ClockTimer> pruneTimer_;
    // Shared with the running work, which may finish after this cache is gone.
    std::shared_ptr<SerialChain> pruneChain_ = std::make_shared<SerialChain>();
    std::shared_ptr<qint64> bytesSincePrune_ = std::make_shared<qint64>(0);
    // Shared with the reads, which may finish after this cache is gone.
    std::shared_ptr<RenditionReadBuffers> readBuffers_ = std::make_shared<RenditionReadBuffers>();
    Lifetime lifetime_;
};

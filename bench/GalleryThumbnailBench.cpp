// Thumbnails at the 256 edge of 200 camera JPEGs of 12 megapixels, per second: through the thumbnail
// cache as the program makes them (bookmark resolve, the host's rendition on the host channel, six at a
// time), against libjpeg-turbo and netpbm making the same size from the same files with as many at once
// (djpeg -scale 1/8 | pnmscalefixed | cjpeg). Goal: at least 0.8 of the pipeline's rate.

#include "CameraLikeImage.h"
#include "core/async/SystemClock.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/media/BookmarkAccess.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryItemBytes.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/media/ThumbnailCache.h"
#include "host/BookmarkStore.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostChannelHandler.h"
#include "host/LaunchAtLoginEntry.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

namespace {

constexpr int photoCount = 200;
// The longer side of a thumbnail: a 4000 x 3000 photo becomes 256 x 192.
constexpr int thumbnailEdge = 256;

// Globals because a benchmark function receives only its state. main sets the folder before
// writePhotos fills the paths, and both must be ready before the benchmarks run.
QString folderPath;
QStringList photoPaths;

// A camera's file starts with an EXIF block; this one holds only the orientation (upright).
QByteArray withExif(const QByteArray& jpeg) {
    // The explicit length is needed because the literal contains zero bytes, at which a plain
    // conversion would stop.
    const QByteArray payload =
        QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x01\0\0\0\0\0\0", 32);
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG segment's length is big-endian and counts its own two bytes but not the marker: 32
    // bytes of payload give 34, written as 0 and 34.
    segment += static_cast<char>((payload.size() + 2) >> 8);
    segment += static_cast<char>((payload.size() + 2) & 0xFF);
    // The segment goes right behind the two-byte start-of-image marker, which must stay first.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// Each photo is the same scene with a patch of its own, so no two files are alike.
bool writePhotos() {
    const QImage scene = cameraLikeImage(4000, 3000);
    QList<int> indexes;
    for (int index = 0; index < photoCount; ++index) {
        // All the paths are in place before the workers start, since appending while they read the
        // list would be a data race.
        indexes.append(index);
        photoPaths.append(
            QStringLiteral("%1/DSC_%2.JPG").arg(folderPath).arg(index, 4, 10, QLatin1Char('0')));
    }
    const QList<bool> written = QtConcurrent::blockingMapped(indexes, [&scene](int index) {
        // The copy shares the scene's pixels until the painter first writes to it, so the workers
        // never change the common scene.
        QImage photo = scene;
        QPainter painter(&photo);
        // Photo 95 gets its patch at x = 40 * 5 = 200 and y = 30 * 1 = 30. For 200 photos the
        // patch stays inside the image, and each has its own hue.
        painter.fillRect(40 * (index % 90), 30 * (index / 90), 400, 300,
                         QColor::fromHsv(index % 360, 160, 200));
        painter.end();
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(92);
            if (!writer.write(photo))
                return false;
        }
        QFile file(photoPaths[index]);
        return file.open(QIODevice::WriteOnly) && file.write(withExif(jpeg)) > 0;
    });
    return !written.contains(false);
}

// The host's side of the channel as the program installs it; the picker and login entry are unused.
class NoFileDialog : public FileSelectionDialog {
public:
    // Answers at once with an empty selection, so no request waits for a user.
    void selectFiles(const QStringList&, Done done) override { done({}); }
};

// Members are built in the order of their declaration, whatever the initialiser list says, so the
// handler comes last, after the parts it is given.
struct Host {
    Host()
        : picker(std::make_unique<NoFileDialog>())
        , launchAtLogin(LaunchAtLoginEntry::forThisProgram())
        , handler(HostChannelParts{[] { return true; }, launchAtLogin, picker, bookmarks, renditions}) {
        // The callback holds this, so a Host must stay where it was built and not be copied or
        // moved while the channel is in use.
        channel.setHandler(
            [this](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
                handler.handle(method, arguments, respond);
            });
    }

    MethodChannel channel{QStringLiteral("bench.host")};
    BookmarkStore bookmarks;
    GalleryRenditionMaker renditions;
    GalleryPhotoPicker picker;
    const LaunchAtLoginEntry launchAtLogin;
    HostChannelHandler handler;
};

QList<GalleryItem> pickedItems() {
    QList<GalleryItem> items;
    for (const QString& path : photoPaths) {
        const QFileInfo info(path);
        GalleryItem item;
        item.displayName = info.fileName();
        item.path = path;
        item.bookmarkData = BookmarkStore::createBookmark(path);
        item.size = info.size();
        // Milliseconds times 1000 give the microseconds the timestamp takes.
        item.modifiedAt = MicrosTimestamp(info.lastModified().toMSecsSinceEpoch() * 1000, false);
        items.append(item);
    }
    return items;
}

// Counts the thumbnails that came out at the wanted edge.
QCoro::Task<> loadAll(ThumbnailCache& cache, QList<GalleryItem> items, int* made) {
    // QCoro tasks start when they are called, so this loop sets every load going before the first
    // one is awaited. Awaiting inside it would make the loads run one after another.
    std::vector<QCoro::Task<std::optional<ThumbnailCache::Entry>>> loads;
    for (const GalleryItem& item : items)
        loads.push_back(cache.load(item, thumbnailEdge));
    for (auto& load : loads) {
        const std::optional<ThumbnailCache::Entry> entry = co_await std::move(load);
        // A missing thumbnail and one of another size both go uncounted, and the caller then finds
        // the total short of photoCount.
        if (entry && std::max(entry->width, entry->height) == thumbnailEdge)
            ++*made;
    }
}

void thumbnailCache(benchmark::State& state) {
    Host host;
    const auto hostClient = std::make_shared<HostChannelClient>(host.channel);
    const auto access = std::make_shared<GalleryItemAccess>(GalleryItemAccess::Dependencies{
        std::make_shared<BookmarkAccess>(HostChannelClient(host.channel)), std::make_shared<NoPhotoLibrary>(),
        std::make_shared<RecentlyFoundAssets>(std::make_shared<SystemClock>())});
    const auto bytes = std::make_shared<GalleryItemBytes>(GalleryItemBytes::Dependencies{
        access, std::make_shared<GalleryRenditions>(hostClient), std::make_shared<NoPhotoLibrary>()});
    const QList<GalleryItem> items = pickedItems();
    for (auto _ : state) {
        // A new cache for each iteration, so entries held by the previous one cannot answer the
        // loads.
        ThumbnailCache cache(bytes);
        int made = 0;
        QEventLoop loop;
        bool done = false;
        // The lambda captures nothing on purpose: the closure is gone after this statement while
        // its coroutine may still be suspended. Parameters live in the coroutine's own frame, and
        // what the pointers refer to outlives the event loop below.
        [](ThumbnailCache& cache, QList<GalleryItem> items, int* made, bool* done,
           QEventLoop* loop) -> QCoro::Task<> {
            QCoro::Task<> loading = loadAll(cache, std::move(items), made);
            co_await std::move(loading);
            *done = true;
            loop->quit();
        }(cache, items, &made, &done, &loop);
        // The coroutine may finish before the event loop runs. Its quit() would then have had no
        // effect and exec() would never return, hence the flag.
        if (!done)
            loop.exec();
        if (made != photoCount) {
            state.SkipWithError("not every thumbnail was made at the edge");
            return;
        }
    }
    // The counter is multiplied by the iterations and divided by the elapsed time: 3 iterations in
    // 6 seconds give 200 * 3 / 6 = 100 per second.
    state.counters["thumbnailsPerSecond"] =
        benchmark::Counter(static_cast<double>(photoCount), benchmark::Counter::kIsIterationInvariantRate);
}

void djpegPipeline(benchmark::State& state) {
    // One shell per photo, with as many at once as the cache's own load limit. The 1/8 scale
    // decodes 4000 x 3000 to 500 x 375, still above the 256 x 192 wanted. Results end in .thumb,
    // which the DSC_*.JPG pattern does not match, so each iteration works on the same photos.
    const std::string command = "cd '" + folderPath.toStdString() + "' && ls DSC_*.JPG | xargs -P " +
                                std::to_string(ThumbnailCache::loadLimit) +
                                " -I{} sh -c 'djpeg -scale 1/8 {} | pnmscalefixed -xysize " +
                                std::to_string(thumbnailEdge) + " " + std::to_string(thumbnailEdge) +
                                " 2>/dev/null | cjpeg -quality 78 > {}.thumb'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the pipeline failed");
            return;
        }
    }
    state.counters["thumbnailsPerSecond"] =
        benchmark::Counter(static_cast<double>(photoCount), benchmark::Counter::kIsIterationInvariantRate);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Runs that ended in SkipWithError are not stored, so main prints no ratio from them.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

} // namespace

// The fixed count becomes part of the name, as in "thumbnailCache/iterations:3/real_time", and
// main searches for exactly that.
BENCHMARK(thumbnailCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(djpegPipeline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    // Must come before the application object, which loads the platform plugin as it is built. A
    // platform already chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Removes the photos when main returns, so it has to outlive both benchmarks.
    QTemporaryDir folder;
    folderPath = folder.path();
    if (!writePhotos()) {
        std::cerr << "could not write the photos\n";
        return 1;
    }
    std::cout << photoCount << " photos of 4000 x 3000, " << QFileInfo(photoPaths.front()).size()
              << " bytes each\n";

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("thumbnailCache/iterations:3/real_time");
    const auto pipeline = reporter.times.find("djpegPipeline/iterations:3/real_time");
    // Both sides make 200 thumbnails per iteration, so the ratio of rates is the inverse ratio of
    // times: 2000 ms for the pipeline against 2500 ms for the cache gives 0.80.
    if (ours != reporter.times.end() && pipeline != reporter.times.end())
        std::printf("thumbnail cache rate / pipeline rate = %.2f (goal >= 0.80)\n",
                    pipeline->second / ours->second);
    benchmark::Shutdown();
    return 0;
}

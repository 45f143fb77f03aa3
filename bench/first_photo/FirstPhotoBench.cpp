// Time to the first photo of a show: two installations on loopback (a source and a display, paired as
// two users would), a show of 1,000 picked 12-megapixel camera JPEGs, and every cache cold: each round
// builds both installations anew over fresh folders, so the renditions' disk and memory layers and the
// display's fetched pictures are all empty.
//
// Measured: from the source's start of the show on the display to the display's first decoded picture.
// The start runs as a tap does (the photos checked, the request, the display's acceptance, the player
// opened, the first rendition made ahead); once the display's player is open and its first item known,
// that item's display picture is fetched at the display's edge and decoded, as the player does.
//
// The floor, measured in the same round, is what no start can avoid: one display rendition of the photo
// as the source's asset route makes it (its host is the bench's, which leaves renditions to the program's
// own encoder), one transfer of those bytes from the source's asset route over the display's pinned
// session client, and one decode of them by the display's header-checked decoder. The floor's rendition
// runs before the round's start in even rounds and after it in odd ones, so that a drift in the
// machine's load reaches both sides.
//
// Both installations share this process and its event loop, so the display's and the source's work on
// the loop take turns, where two computers would run side by side.
//
// Prints every round (with the times of the source's traces), then the medians, their ratio (goal: at
// most 1.25), the machine's load and the median round's traces.
//
//   bench_FirstPhoto [rounds]   (default 7, after one unmeasured round)

#include "bench/first_photo/CameraPhotoFolder.h"
#include "bench/first_photo/FirstPhotoPath.h"
#include "bench/first_photo/RunQueueWait.h"
#include "bench/session_route/RouteBenchMain.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/rendition/DisplayEdge.h"
#include "gallery/rendition/SessionRenditions.h"
#include "gallery/session/FetchedPictureDecoder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int itemCount = 1000;
// A desktop display's full-HD window: its pictures are asked for at the 1920 edge.
constexpr QSizeF displayView{1920, 1080};
// The source's traces of its steps, in the order a start reaches them.
const QString availabilityLine = QStringLiteral("PREP availability completed");
const QString readyLine = QStringLiteral("PREP remote ready");
const QString renderedLine = QStringLiteral("PREP first rendition completed");
// Lets what a round set off (the disk write of a rendition, the end's messages) finish before the next.
constexpr int settleMs = 300;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double millisecondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void settle() {
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '));
}

double oneMinuteLoad() {
    return loadAverage().section(QLatin1Char(' '), 0, 0).toDouble();
}

// The wall time of a span, and how long this process's threads waited for a core meanwhile.
class Stopwatch {
public:
    Stopwatch()
        : waitedBefore_(runQueueWaitMs()) {
        timer_.start();
    }

    double elapsedMs() const { return millisecondsOf(timer_); }
    double waitedMs() const { return runQueueWaitMs() - waitedBefore_; }

private:
    double waitedBefore_;
    QElapsedTimer timer_;
};

struct Floor {
    double renditionMs = 0;
    double transferMs = 0;
    double decodeMs = 0;
    qint64 renditionBytes = 0;
    // How long the process's threads waited for a core during the three.
    double waitedMs = 0;

    double totalMs() const { return renditionMs + transferMs + decodeMs; }
};

// The rendition the source's asset route has made on a cold cache: the host asked first, then the
// program's encoder, on the photo's bytes.
void hostRendition(SessionWorld& world, const GalleryItem& photo, int edge, Floor* floor) {
    GalleryRenditions& renditions = world.source.installation->container().get(galleryRenditionsProvider);
    const Stopwatch watch;
    QCoro::Task<std::optional<QByteArray>> making = renditions.renderFile(
        *photo.path, GalleryAssetVariant::Display, edge, SessionRenditions::displayQuality);
    const std::optional<QByteArray> made = test::waitFor(std::move(making));
    floor->renditionMs = watch.elapsedMs();
    floor->waitedMs += watch.waitedMs();
    if (!made || made->isEmpty())
        throw std::runtime_error("the floor's rendition failed");
    floor->renditionBytes = made->size();
}

// One GET of the asset from the source's route through the display's session client, answered from the
// source's memory: the transfer alone. Asked once unmeasured first, so that the rendition is in memory
// and the connection is the kept-alive one a running show uses.
QByteArray transfer(SessionWorld& world, const QString& sessionId, const QString& token,
                    const QString& assetId, int edge, Floor* floor) {
    const QString path = QStringLiteral("/gallery/session/") + sessionId + QStringLiteral("/assets/") +
                         assetId + QStringLiteral("?variant=display&edge=%1").arg(edge);
    world.sendAsDisplay("GET", path, token);
    const Stopwatch watch;
    const HttpResponse response = world.sendAsDisplay("GET", path, token);
    floor->transferMs = watch.elapsedMs();
    floor->waitedMs += watch.waitedMs();
    if (response.status != 200 || response.body.isEmpty())
        throw std::runtime_error("the floor's transfer failed with status " +
                                 std::to_string(response.status));
    return response.body;
}

void decode(const QByteArray& bytes, Floor* floor) {
    const Stopwatch watch;
    const std::optional<QImage> image = FetchedPictureDecoder::decode(bytes);
    floor->decodeMs = watch.elapsedMs();
    floor->waitedMs += watch.waitedMs();
    if (!image)
        throw std::runtime_error("the floor's decode failed");
}

struct Round {
    FirstPhotoTimes path;
    Floor floor;
    double load = 0;

    double ratio() const { return path.decodedMs / floor.totalMs(); }
};

Round runRound(const QDir& root, int round, const CameraPhotoFolder& photos) {
    // Fresh folders of the round: the renditions' disk layer of either installation starts empty, and
    // what a start keeps (the shown selection as a recent album) stays out of the user's own folders.
    const QDir folders(root.filePath(QStringLiteral("round-%1").arg(round)));
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        qputenv(variable, folders.filePath(QString::fromLatin1(variable)).toUtf8());
    Round result;
    result.load = oneMinuteLoad();
    SessionWorld world;
    world.display.pages->size = displayView;
    const Device display = world.pair();
    settle();
    const int edge = snapDisplayEdge(static_cast<int>(std::max(displayView.width(), displayView.height())));
    const bool renditionFirst = round % 2 == 0;
    if (renditionFirst) {
        hostRendition(world, photos.spare(), edge, &result.floor);
        settle();
    }

    result.path = FirstPhotoPath(world).run(display, photos.items());
    if (world.display.controller().displayEdge() != edge)
        throw std::runtime_error("the display asked for another edge than the floor's");
    // The rest of the start (the item list, the first state reports, the rendition's disk write) ends
    // before the floor's parts are timed.
    settle();

    if (!renditionFirst)
        hostRendition(world, photos.spare(), edge, &result.floor);
    const QByteArray fetched =
        transfer(world, result.path.sessionId, result.path.token, result.path.assetId, edge, &result.floor);
    decode(fetched, &result.floor);

    QCoro::Task<> ending = world.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = true, .rescan = false});
    test::waitFor(std::move(ending));
    settle();
    world.source.pages->closeAll();
    world.display.pages->closeAll();
    settle();
    return result;
}

void printTimeline(const FirstPhotoTimes& path) {
    std::printf("\nthe median round's start, in ms from the source's start call:\n");
    for (const FirstPhotoTimes::Line& line : path.lines)
        if (line.ms <= path.decodedMs)
            std::printf("%9.1f  %s\n", line.ms, qPrintable(line.text));
    std::printf("%9.1f  (bench) the start call returned\n", path.startReturnedMs);
    std::printf("%9.1f  (bench) the display's session published\n", path.acceptedMs);
    std::printf("%9.1f  (bench) the player open, its first item known\n", path.playerOpenMs);
    std::printf("%9.1f  (bench) the first photo fetched, %lld bytes\n", path.fetchedMs,
                static_cast<long long>(path.fetchedBytes));
    std::printf("%9.1f  (bench) the first photo decoded\n", path.decodedMs);
}

int run(const QTemporaryDir& work) {
    const QDir root(work.path());
    const int rounds = std::max(1, QCoreApplication::arguments().value(1, QStringLiteral("7")).toInt());
    const CameraPhotoFolder photos(root.filePath(QStringLiteral("photos")), itemCount);
    std::printf("%d items of one 12 MP camera-like JPEG (%lld bytes, each its own file); display %gx%g; "
                "%d rounds after one unmeasured; %d cores, load %s\n",
                itemCount, static_cast<long long>(photos.photoBytes()), displayView.width(),
                displayView.height(), rounds, QThread::idealThreadCount(), qPrintable(loadAverage()));

    std::vector<Round> measured;
    std::printf("\nms from the source's start call; \"waited\": how long this process's threads waited for a "
                "core meanwhile\n");
    std::printf("%6s %6s | %8s %8s %8s %8s %8s %8s | %9s %8s %8s %8s %8s | %6s\n", "round", "load", "checked",
                "ready", "rendered", "fetched", "photo", "waited", "rendition", "transfer", "decode", "floor",
                "waited", "ratio");
    for (int round = 0; round <= rounds; ++round) {
        const Round result = runRound(root, round, photos);
        const FirstPhotoTimes& path = result.path;
        const Floor& floor = result.floor;
        std::printf(
            "%6s %6.1f | %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f | %9.1f %8.1f %8.1f %8.1f %8.1f | %6.2f\n",
            round == 0 ? "warm" : qPrintable(QString::number(round)), result.load,
            path.lineMs(availabilityLine), path.lineMs(readyLine), path.lineMs(renderedLine), path.fetchedMs,
            path.decodedMs, path.waitedMs, floor.renditionMs, floor.transferMs, floor.decodeMs,
            floor.totalMs(), floor.waitedMs, result.ratio());
        if (round > 0)
            measured.push_back(result);
    }

    const auto medianOf = [&](auto field) {
        std::vector<double> values;
        for (const Round& round : measured)
            values.push_back(field(round));
        return median(values);
    };
    const double pathMedian = medianOf([](const Round& r) { return r.path.decodedMs; });
    const double floorMedian = medianOf([](const Round& r) { return r.floor.totalMs(); });
    std::printf("\nmedians of %zu rounds: first photo %.1f ms (photos checked %.1f, accept read %.1f, first "
                "rendition made %.1f, fetched %.1f)\n",
                measured.size(), pathMedian,
                medianOf([](const Round& r) { return r.path.lineMs(availabilityLine); }),
                medianOf([](const Round& r) { return r.path.lineMs(readyLine); }),
                medianOf([](const Round& r) { return r.path.lineMs(renderedLine); }),
                medianOf([](const Round& r) { return r.path.fetchedMs; }));
    std::printf(
        "the first rendition took %.1f ms from the accept read to its trace, the floor's %.1f ms\n",
        medianOf([](const Round& r) { return r.path.lineMs(renderedLine) - r.path.lineMs(readyLine); }),
        medianOf([](const Round& r) { return r.floor.renditionMs; }));
    std::printf("floor %.1f ms (rendition %.1f of %lld bytes, transfer %.1f, decode %.1f)\n", floorMedian,
                medianOf([](const Round& r) { return r.floor.renditionMs; }),
                static_cast<long long>(measured.front().floor.renditionBytes),
                medianOf([](const Round& r) { return r.floor.transferMs; }),
                medianOf([](const Round& r) { return r.floor.decodeMs; }));
    std::printf("first photo / floor: %.2f (ratio of the medians), %.2f (median of the rounds' ratios); "
                "goal <= 1.25\n",
                pathMedian / floorMedian, medianOf([](const Round& r) { return r.ratio(); }));
    std::printf("waited for a core: %.1f ms during the start, %.1f ms during the floor's parts; load at the "
                "end %s\n",
                medianOf([](const Round& r) { return r.path.waitedMs; }),
                medianOf([](const Round& r) { return r.floor.waitedMs; }), qPrintable(loadAverage()));

    std::vector<Round> byPath = measured;
    std::sort(byPath.begin(), byPath.end(),
              [](const Round& a, const Round& b) { return a.path.decodedMs < b.path.decodedMs; });
    printTimeline(byPath[byPath.size() / 2].path);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return runRouteBench(argc, argv, run);
}

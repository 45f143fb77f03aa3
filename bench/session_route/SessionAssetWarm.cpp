// The source's asset route at capacity against nginx serving the same bytes as files: a real outgoing
// session on a loopback installation serves display renditions of a camera-like photo to 8 display-like
// clients, each with the display's client certificate, a pin on the source and the session's bearer
// token; nginx (one worker, the source's certificate, asking for a client certificate too) serves the same
// bytes from files, in rounds that alternate with ours. Each server is pinned to one core, the same for
// both, and the clients to the others, so that the clients saturate the server: the figures are a
// server's capacity and its CPU per request (its own, from /proc, with every thread). Four cases:
// - mem-1920, mem-3840: a show that fits the memory layer, so every answer comes from memory;
// - disk-1920, disk-3840: a show half again as large as the memory layer's entry limit, whose renditions
//   an earlier session left in the disk cache, so the answers that do not fit in memory come from disk.
// Prints each case's medians and the rendition counters of our side, then one line per case:
//   case=<name> ours_rps=<n> nginx_rps=<n> ours_cpu_us=<n> nginx_cpu_us=<n>
//
//   bench_SessionAssetWarm [case ...]   (default: all four)

#include "bench/CameraLikeImage.h"
#include "bench/MachineCores.h"
#include "bench/NginxConfig.h"
#include "bench/ProcessCpuTime.h"
#include "bench/session_route/RouteBenchMain.h"
#include "bench/session_route/RouteLoadClient.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/SessionRenditions.h"
#include "gallery/session/SessionRoutes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <vector>

namespace {

constexpr int connections = 8;
constexpr double secondsPerRound = 5;
constexpr int rounds = 4;
// An unmeasured round of each side first: the first seconds of either pay for growing their heaps, and
// ours fills its memory layer.
constexpr double warmUpSeconds = 2;

struct Case {
    QString name;
    int edge;
    int assetCount;
};

// Half again as many as the memory layer's entry limit: at 1920 the entry limit leaves a third of the
// show on disk, at 3840 the byte limit about four fifths.
constexpr int diskShowAssets = AssetBytesCache::entryLimit * 3 / 2;
// Within both of the memory layer's limits at either edge.
constexpr int memoryShowAssets = 24;

const QList<Case> allCases{{QStringLiteral("mem-1920"), 1920, memoryShowAssets},
                           {QStringLiteral("mem-3840"), 3840, memoryShowAssets},
                           {QStringLiteral("disk-1920"), 1920, diskShowAssets},
                           {QStringLiteral("disk-3840"), 3840, diskShowAssets}};

// Ours is this process, with its worker threads, on the last core, and nginx on the same core; the
// clients on the others. The servers take turns on that core, round by round: on a virtual machine two
// cores can differ in speed by half from one minute to the next, so a core of each would measure the
// cores as much as the servers.
int cores() {
    return machineCores(2);
}
int serverCpu() {
    return cores() - 1;
}
QString clientCpus() {
    return QStringLiteral("0-%1").arg(cores() - 2);
}

void pinThisProcessToItsCpu() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(serverCpu(), &cpus);
    sched_setaffinity(0, sizeof(cpus), &cpus);
}

QByteArray jpegOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void writeNginxConfig(const QDir& root, int port) {
    root.mkpath(QStringLiteral("temp"));
    const QString config =
        nginxTlsConfig(root.path(), port, QStringLiteral("server.crt.pem"), QStringLiteral("server.key.pem"),
                       QStringLiteral("        ssl_verify_client optional_no_ca;\n"));
    RouteLoadClient::write(root.filePath(QStringLiteral("nginx.conf")), config.toUtf8());
}

struct Round {
    double requestsPerSecond = 0;
    double megabytesPerSecond = 0;
    double cpuMicrosecondsPerRequest = 0;
};

Round roundOf(const RouteLoadClient::Load& load, double cpuUsed) {
    return Round{load.requests / load.seconds, load.bytes / load.seconds / 1e6,
                 load.requests > 0 ? cpuUsed * 1e6 / load.requests : 0};
}

struct Result {
    QString name;
    double ourRate = 0;
    double nginxRate = 0;
    double ourCpu = 0;
    double nginxCpu = 0;
};

// The renditions of this edge as large as those of a detailed photo: finer than the route's own
// quality, as this synthetic photo has less detail (about 385 KB at 1920, 2.3 MB at 3840).
QByteArray renditionOf(int edge) {
    return jpegOf(cameraLikeImage(edge, edge * 3 / 4), edge >= 3840 ? 91 : 93);
}

Result runCase(const Case& benchCase, const QDir& root) {
    SessionWorld world;
    const QByteArray rendition = renditionOf(benchCase.edge);
    // A source that still decodes, so that a request that missed both caches would be answered too and
    // show up in the counters instead of failing.
    const QByteArray source = jpegOf(cameraLikeImage(64, 48), SessionRenditions::displayQuality);

    const QString www = QStringLiteral("www/") + benchCase.name;
    root.mkpath(www);
    QList<GalleryItem> items;
    for (int i = 0; i < benchCase.assetCount; ++i) {
        const QString name =
            QStringLiteral("%1-photo-%2.jpg").arg(benchCase.name).arg(i, 3, 10, QLatin1Char('0'));
        items << world.fileItem(name, source);
        RouteLoadClient::write(root.filePath(www + QLatin1Char('/') + name), rendition);
    }
    const OutgoingGallerySession session = world.startOutgoing(items);

    // The disk cache as an earlier session left it.
    const QDir diskCache(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                             .filePath(RenditionDiskCache::directoryName));
    diskCache.mkpath(QStringLiteral("."));
    QStringList routePaths, nginxPaths;
    for (const auto& [opaqueId, item] : session.assets) {
        RouteLoadClient::write(
            diskCache.filePath(RenditionDiskCache::fileName(
                item.key(), GalleryAssetVariant::Display, benchCase.edge, SessionRenditions::displayQuality)),
            rendition);
        routePaths << SessionRoutes::basePath + QLatin1Char('/') + session.sessionId +
                          QStringLiteral("/assets/") + opaqueId +
                          QStringLiteral("?variant=display&edge=%1").arg(benchCase.edge);
        nginxPaths << QLatin1Char('/') + benchCase.name + QLatin1Char('/') + QFileInfo(*item.path).fileName();
    }
    const QString routePathsFile = root.filePath(benchCase.name + QStringLiteral("-route-paths.txt"));
    const QString nginxPathsFile = root.filePath(benchCase.name + QStringLiteral("-nginx-paths.txt"));
    RouteLoadClient::write(routePathsFile, routePaths.join(QLatin1Char('\n')).toUtf8());
    RouteLoadClient::write(nginxPathsFile, nginxPaths.join(QLatin1Char('\n')).toUtf8());

    const TestIdentity& sourceIdentity = world.source.installation->identity();
    const TestIdentity& displayIdentity = world.display.installation->identity();
    RouteLoadClient::write(root.filePath(QStringLiteral("server.crt.pem")), sourceIdentity.certificatePem);
    RouteLoadClient::write(root.filePath(QStringLiteral("server.key.pem")), sourceIdentity.privateKeyPem);
    const RouteLoadClient client(root, displayIdentity.certificatePem, displayIdentity.privateKeyPem);

    const int nginxPort = TestInstallation::freePort();
    writeNginxConfig(root, nginxPort);
    QProcess nginx;
    nginx.start(QStringLiteral("taskset"),
                {QStringLiteral("-c"), QString::number(serverCpu()), QStringLiteral("nginx"),
                 QStringLiteral("-p"), root.path(), QStringLiteral("-c"),
                 root.filePath(QStringLiteral("nginx.conf"))});
    if (!nginx.waitForStarted(10'000))
        throw std::runtime_error("nginx did not start");
    waitForNginx(static_cast<quint16>(nginxPort));

    const int ourPort = world.source.installation->port();
    const QString pin = sourceIdentity.fingerprint;
    GallerySessionController& controller = world.source.controller();
    std::vector<Round> ours, theirs;
    client.load(clientCpus(), ourPort, pin, session.token, routePathsFile, connections, warmUpSeconds);
    client.load(clientCpus(), nginxPort, pin, {}, nginxPathsFile, connections, warmUpSeconds);
    const RenditionCacheCounters before = controller.renditionCounters();
    for (int round = 0; round < rounds; ++round) {
        double cpu = cpuSeconds(QCoreApplication::applicationPid());
        const RouteLoadClient::Load ourLoad = client.load(clientCpus(), ourPort, pin, session.token,
                                                          routePathsFile, connections, secondsPerRound);
        ours.push_back(roundOf(ourLoad, cpuSeconds(QCoreApplication::applicationPid()) - cpu));
        cpu = cpuSeconds(nginx.processId());
        const RouteLoadClient::Load nginxLoad =
            client.load(clientCpus(), nginxPort, pin, {}, nginxPathsFile, connections, secondsPerRound);
        theirs.push_back(roundOf(nginxLoad, cpuSeconds(nginx.processId()) - cpu));
        std::printf("%s round %d: ours %.1f req/s, nginx %.1f req/s\n", qPrintable(benchCase.name), round + 1,
                    ours.back().requestsPerSecond, theirs.back().requestsPerSecond);
        std::fflush(stdout);
    }
    const RenditionCacheCounters after = controller.renditionCounters();
    nginx.terminate();
    nginx.waitForFinished(5'000);

    const auto medianOf = [](const std::vector<Round>& rounds, double Round::*field) {
        std::vector<double> values;
        for (const Round& round : rounds)
            values.push_back(round.*field);
        return median(values);
    };
    const Result result{benchCase.name, medianOf(ours, &Round::requestsPerSecond),
                        medianOf(theirs, &Round::requestsPerSecond),
                        medianOf(ours, &Round::cpuMicrosecondsPerRequest),
                        medianOf(theirs, &Round::cpuMicrosecondsPerRequest)};
    const int answers = after.memoryHits + after.memoryMisses - before.memoryHits - before.memoryMisses;
    const int fromDisk = after.diskHits - before.diskHits;
    std::printf("\n%s: %d assets of %lld bytes at %d, %d connections, %d rounds of %.0f s\n",
                qPrintable(benchCase.name), benchCase.assetCount, static_cast<long long>(rendition.size()),
                benchCase.edge, connections, rounds, secondsPerRound);
    // Cores in use: a saturated server is at 1.
    std::printf("%-6s %10s %8s %14s %8s\n", "side", "req/s", "MB/s", "CPU us/req", "cores");
    std::printf("%-6s %10.1f %8.1f %14.1f %8.2f\n", "route", result.ourRate,
                medianOf(ours, &Round::megabytesPerSecond), result.ourCpu,
                result.ourRate * result.ourCpu / 1e6);
    std::printf("%-6s %10.1f %8.1f %14.1f %8.2f\n", "nginx", result.nginxRate,
                medianOf(theirs, &Round::megabytesPerSecond), result.nginxCpu,
                result.nginxRate * result.nginxCpu / 1e6);
    // Ratios round by round, each of ours against the nginx round right after it, so that a drift of the
    // machine's speed between rounds reaches both sides of each ratio.
    std::vector<double> rateRatios, cpuRatios;
    for (std::size_t round = 0; round < ours.size(); ++round) {
        rateRatios.push_back(ours[round].requestsPerSecond / theirs[round].requestsPerSecond);
        cpuRatios.push_back(ours[round].cpuMicrosecondsPerRequest / theirs[round].cpuMicrosecondsPerRequest);
    }
    std::sort(rateRatios.begin(), rateRatios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::printf("route / nginx, median of the rounds' ratios: req/s %.2f (%.2f-%.2f), CPU per request %.2f "
                "(%.2f-%.2f)\n",
                median(rateRatios), rateRatios.front(), rateRatios.back(), median(cpuRatios),
                cpuRatios.front(), cpuRatios.back());
    std::printf("route answers: memory hits %d, disk hits %d (%.0f %%), disk misses %d\n\n",
                after.memoryHits - before.memoryHits, fromDisk,
                answers > 0 ? 100.0 * fromDisk / answers : 0.0, after.diskMisses - before.diskMisses);
    std::fflush(stdout);
    return result;
}

int run(const QTemporaryDir& work) {
    const QDir root(work.path());
    QStringList wanted = QCoreApplication::arguments().mid(1);
    QList<Result> results;
    for (const Case& benchCase : allCases)
        if (wanted.isEmpty() || wanted.contains(benchCase.name))
            results << runCase(benchCase, root);
    for (const Result& result : results)
        std::printf("case=%s ours_rps=%.1f nginx_rps=%.1f ours_cpu_us=%.1f nginx_cpu_us=%.1f\n",
                    qPrintable(result.name), result.ourRate, result.nginxRate, result.ourCpu,
                    result.nginxCpu);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return runRouteBench(argc, argv, run, pinThisProcessToItsCpu);
}

// The source's asset route answering from a warm disk cache: a real outgoing session on a loopback
// installation serves display renditions of a camera-like photo (3840 edge) to 8 display-like clients,
// each with the display's client certificate, a pin on the source and the session's bearer token. They
// cycle through more distinct assets than the memory layer keeps, so most answers are read from disk;
// nginx serves the same bytes as files, with the source's certificate and asking for a client
// certificate too, in rounds that alternate with ours. Prints the medians of the rounds and the
// rendition counters of our side.

#include "bench/CameraLikeImage.h"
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
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

// Half again as many as the memory layer's entry limit, and at this size far over its byte limit.
constexpr int assetCount = AssetBytesCache::entryLimit * 3 / 2;
constexpr int edge = 3840;
constexpr int connections = 8;
constexpr double secondsPerRound = 5;
constexpr int rounds = 3;
// An unmeasured round of each side first: the first seconds of either pay for growing their heaps.
constexpr double warmUpSeconds = 2;

// Both servers get the same one core (ours is this process, with its worker threads), the clients the
// others, as in the server layer's benchmark.
int serverCpu() {
    return std::max(0, QThread::idealThreadCount() - 1);
}
QString clientCpus() {
    return QStringLiteral("0-%1").arg(std::max(0, QThread::idealThreadCount() - 2));
}

void pinThisProcessToTheServerCpu() {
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
    return values[values.size() / 2];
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

int run(const QTemporaryDir& work) {
    const QDir root(work.path());
    SessionWorld world;
    const QImage photo = cameraLikeImage(edge, edge * 3 / 4);
    // Finer than the route's own quality, so that the kept rendition is as large as one of a detailed
    // photo (about 1.8 MB); this synthetic photo has less detail.
    const QByteArray rendition = jpegOf(photo, 89);
    // A source that still decodes, so that a request that missed both caches would be answered too and
    // show up in the counters instead of failing.
    const QByteArray source = jpegOf(photo.scaled(64, 48), SessionRenditions::displayQuality);

    QList<GalleryItem> items;
    root.mkpath(QStringLiteral("www"));
    for (int i = 0; i < assetCount; ++i) {
        const QString name = QStringLiteral("photo-%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        items << world.fileItem(name, source);
        RouteLoadClient::write(root.filePath(QStringLiteral("www/") + name), rendition);
    }
    const OutgoingGallerySession session = world.startOutgoing(items);

    // The disk cache as an earlier session left it.
    const QDir diskCache(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                             .filePath(RenditionDiskCache::directoryName));
    diskCache.mkpath(QStringLiteral("."));
    QStringList routePaths, nginxPaths;
    for (const auto& [opaqueId, item] : session.assets) {
        RouteLoadClient::write(
            diskCache.filePath(RenditionDiskCache::fileName(item.key(), GalleryAssetVariant::Display, edge,
                                                            SessionRenditions::displayQuality)),
            rendition);
        routePaths << SessionRoutes::basePath + QLatin1Char('/') + session.sessionId +
                          QStringLiteral("/assets/") + opaqueId +
                          QStringLiteral("?variant=display&edge=%1").arg(edge);
        nginxPaths << QLatin1Char('/') + QFileInfo(*item.path).fileName();
    }
    const QString routePathsFile = root.filePath(QStringLiteral("route-paths.txt"));
    const QString nginxPathsFile = root.filePath(QStringLiteral("nginx-paths.txt"));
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
        std::printf("round %d: ours %.1f req/s, nginx %.1f req/s\n", round + 1, ours.back().requestsPerSecond,
                    theirs.back().requestsPerSecond);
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
    const double ourRate = medianOf(ours, &Round::requestsPerSecond);
    const double nginxRate = medianOf(theirs, &Round::requestsPerSecond);
    const double ourCpu = medianOf(ours, &Round::cpuMicrosecondsPerRequest);
    const double nginxCpu = medianOf(theirs, &Round::cpuMicrosecondsPerRequest);
    std::printf("\n%d assets of %lld bytes, %d connections, %d rounds of %.0f s\n", assetCount,
                static_cast<long long>(rendition.size()), connections, rounds, secondsPerRound);
    std::printf("%-6s %10s %8s %14s\n", "side", "req/s", "MB/s", "CPU us/req");
    std::printf("%-6s %10.1f %8.1f %14.1f\n", "route", ourRate, medianOf(ours, &Round::megabytesPerSecond),
                ourCpu);
    std::printf("%-6s %10.1f %8.1f %14.1f\n", "nginx", nginxRate,
                medianOf(theirs, &Round::megabytesPerSecond), nginxCpu);
    std::printf("ratio (route / nginx, req/s): %.2f; CPU per request (nginx / route): %.2f\n",
                nginxRate > 0 ? ourRate / nginxRate : 0.0, ourCpu > 0 ? nginxCpu / ourCpu : 0.0);
    std::printf("route answers: memory hits %d, disk hits %d, disk misses %d\n",
                after.memoryHits - before.memoryHits, after.diskHits - before.diskHits,
                after.diskMisses - before.diskMisses);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return runRouteBench(argc, argv, run, pinThisProcessToTheServerCpu);
}

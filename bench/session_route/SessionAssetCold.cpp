// The asset route's first answer for a 12-megapixel camera JPEG (4000 x 3000, quality 92) at the 1920
// and 3840 display edges, with empty memory and disk caches, against the host's rendition alone on the
// same file. The route's side is a real outgoing session on a loopback installation whose host channel
// is answered by the host's rendition maker, as the host's channel handler does, timed by a display-like
// client (client certificate, pin, bearer token) on a kept-alive connection from its request to the
// last byte. The host's side is the maker's call from the same event loop to its reply. The two
// alternate within each pair; every route request names an item of its own (a copy of the file), so
// that no cache holds it.

#include "bench/CameraLikeImage.h"
#include "bench/session_route/RouteBenchMain.h"
#include "bench/session_route/RouteLoadClient.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/rendition/SessionRenditions.h"
#include "gallery/session/SessionRoutes.h"
#include "host/GalleryRenditionMaker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr std::array<int, 2> edges{1920, 3840};
constexpr int pairs = 15;
// Lets the route's disk write and the maker's idle work end before the next timing starts.
constexpr int settleMs = 300;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void settle() {
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray cameraJpeg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(cameraLikeImage(4000, 3000));
    return bytes;
}

// Milliseconds from the maker's call to its reply, which must carry bytes.
double hostAlone(GalleryRenditionMaker& maker, const QString& path, int edge) {
    QEventLoop loop;
    bool made = false;
    QElapsedTimer timer;
    timer.start();
    maker.make(path, edge, SessionRenditions::displayQuality, [&](const ChannelReply& reply) {
        made = reply.kind == ChannelReply::Kind::Success && !reply.value.toByteArray().isEmpty();
        loop.quit();
    });
    loop.exec();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (!made)
        throw std::runtime_error("the host's rendition failed");
    return elapsed;
}

// Milliseconds the client took for one route request, from its answer line "<microseconds> <bytes>".
double throughRoute(QProcess& client, const QString& path) {
    client.write(path.toUtf8() + '\n');
    QEventLoop loop;
    QObject::connect(&client, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    while (!client.canReadLine() && client.state() == QProcess::Running)
        loop.exec();
    if (!client.canReadLine())
        throw std::runtime_error("the client failed: " + client.readAllStandardError().toStdString());
    return client.readLine().split(' ').value(0).toDouble() / 1e3;
}

int run(const QTemporaryDir& work) {
    const QDir root(work.path());
    SessionWorld world;
    GalleryRenditionMaker maker;
    world.host.answer(QStringLiteral("createGalleryRendition"), [&maker](const QVariantMap& arguments,
                                                                         MethodChannel::Respond respond) {
        maker.make(arguments.value(QStringLiteral("path")).toString(),
                   arguments.value(QStringLiteral("maxEdge")).toLongLong(),
                   arguments.value(QStringLiteral("quality")).toLongLong(), std::move(respond));
    });

    const QByteArray photo = cameraJpeg();
    const GalleryItem hostItem = world.fileItem(QStringLiteral("host.jpg"), photo);
    QList<GalleryItem> items;
    for (int i = 0; i < pairs * static_cast<int>(edges.size()); ++i)
        items << world.fileItem(QStringLiteral("route-%1.jpg").arg(i), photo);
    const OutgoingGallerySession session = world.startOutgoing(items);

    const TestIdentity& displayIdentity = world.display.installation->identity();
    const RouteLoadClient files(root, displayIdentity.certificatePem, displayIdentity.privateKeyPem);
    QProcess client;
    client.start(QStringLiteral(VISTRELA_ROUTE_LOAD),
                 files.arguments(QStringLiteral("serial"), world.source.installation->port(),
                                 world.source.installation->fingerprint(), session.token));
    if (!client.waitForStarted(10'000))
        throw std::runtime_error("the client did not start");

    std::printf("source: %lld bytes; %d pairs per edge, the sides alternating\n",
                static_cast<long long>(photo.size()), pairs);
    std::printf("%6s %14s %14s %12s %16s\n", "edge", "host ms", "route ms", "route adds", "paired median");
    size_t next = 0;
    for (const int edge : edges) {
        std::vector<double> host, route, added;
        for (int pair = 0; pair < pairs; ++pair) {
            const auto& [opaqueId, item] = session.assets[next++];
            const QString path = SessionRoutes::basePath + QLatin1Char('/') + session.sessionId +
                                 QStringLiteral("/assets/") + opaqueId +
                                 QStringLiteral("?variant=display&edge=%1").arg(edge);
            double hostMs = 0, routeMs = 0;
            const bool hostFirst = pair % 2 == 0;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == hostFirst)
                    hostMs = hostAlone(maker, *hostItem.path, edge);
                else
                    routeMs = throughRoute(client, path);
                settle();
            }
            host.push_back(hostMs);
            route.push_back(routeMs);
            added.push_back(routeMs / hostMs - 1);
        }
        const double hostMedian = median(host);
        const double routeMedian = median(route);
        std::printf("%6d %14.1f %14.1f %11.1f%% %15.1f%%\n", edge, hostMedian, routeMedian,
                    (routeMedian / hostMedian - 1) * 100, median(added) * 100);
    }
    const RenditionCacheCounters counters = world.source.controller().renditionCounters();
    std::printf("route answers: memory hits %d, disk hits %d, disk misses %d\n", counters.memoryHits,
                counters.diskHits, counters.diskMisses);
    client.closeWriteChannel();
    client.waitForFinished(5'000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return runRouteBench(argc, argv, run);
}
